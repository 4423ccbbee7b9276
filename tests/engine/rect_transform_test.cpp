/*
 * Checks how a rectangle is derived from anchors, pivot, anchored position and size delta, and how
 * points travel between that rectangle's own frame and the screen. The tests build small object
 * trees through UIScene, change a transform and read the geometry back at once, with no frame
 * stepped in between. Expected values are written out by hand, mostly around (360, 640), the
 * centre of the 720 × 1280 reference screen. Conversions are checked in both directions, so a
 * mistake in one is not hidden by the other.
 */
#include "engine/rect_transform.h"

#include <gtest/gtest.h>

#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// The tolerance absorbs float rounding from rotation and scale. The checks are non-fatal, so a
// table loop goes on to its next case, and the label tells which one failed.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A child laid out in a 400 × 200 parent centred on the screen (parent pivot at (360, 640)).
struct LayoutCase {
  const char* name;
  // The size is the anchor span plus sizeDelta: with anchors (0, 0) to (1, 1), a delta of (-20,
  // -40) makes 400 × 200 into 380 × 160. With equal anchors the span is zero and sizeDelta is the
  // size itself.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // The origin is the pivot, so the minimum is minus pivot times size: pivot (0, 1) on 30 × 30
  // gives (0, -30).
  Rect expectedRect;            // in the child's own frame
  // The anchor point plus anchoredPosition: the parent's top-left corner is (160, 740), and (5,
  // -5) from there is (165, 735).
  Vector2 expectedPivotScreen;  // the child's pivot on screen
};

TEST(RectTransformLayout, RectAndPivotFromAnchorsAndPivot) {
  const LayoutCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {-50, -25, 100, 50},
       {360, 640}},
      {"offset",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, -20},
       {100, 50},
       {-50, -25, 100, 50},
       {370, 620}},
      {"lower-left pivot at the parent's corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 50},
       {0, 0, 100, 50},
       {160, 540}},
      {"top-left anchored, top-left pivot",
       {0, 1},
       {0, 1},
       {0, 1},
       {5, -5},
       {30, 30},
       {0, -30, 30, 30},
       {165, 735}},
      {"stretched to the parent",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {-200, -100, 400, 200},
       {360, 640}},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       {-190, -80, 380, 160},
       {360, 640}},
      {"horizontal stretch at the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 60},
       {-200, -60, 400, 60},
       {360, 740}},
  };
  for (const LayoutCase& c : cases) {
    UIScene ui;
    GameObject& parent = ui.Make("parent", nullptr, {0, 0}, {400, 200});
    GameObject& child = ui.Make("child", &parent, c.anchoredPosition, c.sizeDelta);
    RectTransform& t = child.rectTransform();
    t.anchorMin = c.anchorMin;
    t.anchorMax = c.anchorMax;
    t.pivot = c.pivot;
    EXPECT_EQ(t.rect(), c.expectedRect) << c.name;
    ExpectNear(t.position(), c.expectedPivotScreen, c.name);
    // The lower-left corner of the rectangle on screen, back into the child's frame.
    Vector2 local;
    // Adding a local offset to a screen point is right here because nothing is scaled or turned.
    // For the inset case it is (360, 640) + (-190, -80) = (170, 560).
    const Vector2 corner = c.expectedPivotScreen + c.expectedRect.min();
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(t, corner, &local)) << c.name;
    ExpectNear(local, c.expectedRect.min(), c.name);
  }
}

TEST(RectTransformLayout, RootsAreLaidOutInTheReferenceScreen) {
  UIScene ui;
  GameObject& root = ui.scene().CreateObject("root");
  // A root has no parent object, so it stretches over the reference screen. With its pivot in the
  // middle, 720 × 1280 starts at (-360, -640).
  root.rectTransform().StretchToParent();
  EXPECT_EQ(root.rectTransform().rect(), Rect(-360, -640, 720, 1280));
  ExpectNear(root.rectTransform().position(), {360, 640}, "root pivot");
  Vector2 corners[4];
  root.rectTransform().GetWorldCorners(corners);
  ExpectNear(corners[0], {0, 0}, "lower-left");
  ExpectNear(corners[2], {720, 1280}, "upper-right");
}

// A wide window gives the engine a wider reference screen: roots stretch over it, those that
// follow the shape hear of each change once, and a size that is no size changes nothing.
TEST(RectTransformLayout, RootsFollowTheReferenceScreenWhenItChanges) {
  UIScene ui;
  GameObject& root = ui.scene().CreateObject("root");
  root.rectTransform().StretchToParent();
  int changes = 0;
  const Connection heard = ui.engine().screenChanged.Connect([&] { ++changes; });
  EXPECT_FALSE(ui.engine().wideScreen());

  // The root's rectangle is derived from the current screen size, so it is already right below
  // without a frame: half of 2000 puts its left edge at -1000.
  ui.engine().SetScreenSize({2000, 1280});
  EXPECT_TRUE(ui.engine().wideScreen());
  EXPECT_EQ(root.rectTransform().rect(), Rect(-1000, -640, 2000, 1280));
  ExpectNear(root.rectTransform().position(), {1000, 640}, "root pivot");
  EXPECT_EQ(changes, 1);
  // The size already set, a zero width and a negative width: none may raise the signal or replace
  // the stored size.
  for (const Vector2 same : {Vector2{2000, 1280}, Vector2{0, 1280}, Vector2{-5, 10}}) {
    ui.engine().SetScreenSize(same);
  }
  EXPECT_EQ(changes, 1) << "the same size, or none, is no change";
  EXPECT_EQ(ui.engine().screenSize(), Vector2(2000, 1280));

  // A return to the starting size counts as a change, since the comparison is with the current
  // size.
  ui.engine().SetScreenSize({720, 1280});
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(root.rectTransform().rect(), Rect(-360, -640, 720, 1280));
}

// Nested scale and rotation: screen ↔ local conversion goes through every level.
TEST(RectTransformLayout, ScreenPointConversionThroughNestedScaleAndRotation) {
  struct Case {
    const char* name;
    Vector2 parentScale;
    float parentRotation;
    Vector2 childScale;
    Vector2 childPosition;
    Vector2 local;
    Vector2 screen;
  };
  // A local point is scaled by the child, moved by the child's position, then scaled and turned by
  // the parent. For "uneven scale", (10, 10) becomes (10, 30), then (20, 30), which lands on (380,
  // 670). A turn of 90° is counter-clockwise: (20, 0) becomes (0, 20).
  const Case cases[] = {
      {"no scale", {1, 1}, 0, {1, 1}, {0, 0}, {10, 20}, {370, 660}},
      {"parent scaled 2", {2, 2}, 0, {1, 1}, {10, 0}, {10, 20}, {400, 680}},
      {"parent 2, child 0.5", {2, 2}, 0, {0.5f, 0.5f}, {0, 0}, {10, 20}, {370, 660}},
      {"uneven scale", {2, 1}, 0, {1, 3}, {0, 0}, {10, 10}, {380, 670}},
      {"parent turned 90°", {1, 1}, 90, {1, 1}, {10, 0}, {10, 0}, {360, 660}},
      {"turned 90° and scaled 2", {2, 2}, 90, {1, 1}, {0, 0}, {5, 0}, {360, 650}},
  };
  for (const Case& c : cases) {
    UIScene ui;
    GameObject& parent = ui.Make("parent", nullptr, {0, 0}, {400, 400});
    parent.rectTransform().localScale = c.parentScale;
    parent.rectTransform().localRotation = c.parentRotation;
    GameObject& child = ui.Make("child", &parent, c.childPosition, {100, 100});
    child.rectTransform().localScale = c.childScale;
    ExpectNear(child.rectTransform().TransformPoint(c.local), c.screen, c.name);
    Vector2 back;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(child.rectTransform(), c.screen, &back))
        << c.name;
    ExpectNear(back, c.local, c.name);
  }
}

// A zero scale on one axis flattens the object to a line, so the mapping has no inverse. Both
// queries must answer false, even at the pivot itself.
TEST(RectTransformLayout, ZeroScaleHasNoLocalPoint) {
  UIScene ui;
  GameObject& o = ui.Make("flat", nullptr, {0, 0}, {100, 100});
  o.rectTransform().localScale = {0, 1};
  Vector2 local{-1, -1};
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(o.rectTransform(), {360, 640}, &local));
  EXPECT_FALSE(RectangleContainsScreenPoint(o.rectTransform(), {360, 640}));
}

TEST(RectTransformParenting, KeepsLocalValuesOrPlaceOnScreen) {
  UIScene ui;
  GameObject& a = ui.Make("a", nullptr, {-100, 0}, {300, 300});
  GameObject& b = ui.Make("b", nullptr, {100, 200}, {300, 300});
  b.rectTransform().localScale = {2, 2};
  b.rectTransform().localRotation = 30;
  GameObject& piece = ui.Make("piece", &a, {20, 10}, {50, 40});

  // With false the local numbers are kept, so the piece takes on the scale and rotation of b and
  // jumps on screen.
  piece.rectTransform().SetParent(&b, false);
  EXPECT_EQ(piece.parent(), &b);
  EXPECT_EQ(piece.rectTransform().anchoredPosition, Vector2(20, 10));
  EXPECT_EQ(piece.rectTransform().localScale, Vector2(1, 1));

  Vector2 before[4];
  piece.rectTransform().GetWorldCorners(before);
  // With true the corners stay put and the local values are recomputed. Since a is neither scaled
  // nor turned, the piece itself must now carry the scale 2 and the 30° it had from b; its
  // sizeDelta is left alone.
  piece.rectTransform().SetParent(&a, true);
  EXPECT_EQ(piece.parent(), &a);
  Vector2 after[4];
  piece.rectTransform().GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i], "corner " + std::to_string(i));
  EXPECT_NEAR(piece.rectTransform().localScale.x, 2, 1e-5f);
  EXPECT_NEAR(piece.rectTransform().localRotation, 30, 1e-4f);
  EXPECT_EQ(piece.rectTransform().sizeDelta, Vector2(50, 40));
}

TEST(RectTransformParenting, SetPositionPlacesThePivot) {
  UIScene ui;
  GameObject& parent = ui.Make("parent", nullptr, {50, 50}, {200, 200});
  parent.rectTransform().localScale = {0.5f, 0.5f};
  GameObject& child = ui.Make("child", &parent, {0, 0}, {10, 10});
  // The target is undone through the parent, whose pivot is at (410, 690) with scale 0.5: the
  // offset (-310, -390) on screen is (-620, -780) in the parent's frame.
  child.rectTransform().SetPosition({100, 300});
  ExpectNear(child.rectTransform().position(), {100, 300}, "pivot on screen");
  // Axis 1 is the height. It is given in the child's own units, so the parent's scale of 0.5 does
  // not enter into it.
  child.rectTransform().SetSizeWithCurrentAnchors(1, 80);
  EXPECT_EQ(child.rectTransform().rect().height, 80);
}

}  // namespace
}  // namespace quorrel
