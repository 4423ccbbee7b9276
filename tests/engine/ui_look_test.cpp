// The look's building blocks: rounded rectangles, their shadow and border, the pressed and
// disabled states of controls, badges and the icon face of text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/badge.h"
#include "engine/ui/button_look.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/icons.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shadow_textures.h"
#include "engine/ui/text.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// Returns the box around the vertices whose alpha is at least minAlpha. With 255 it measures only
// the solid part of a shape; with 0 it takes in the transparent outer vertices of the feathered
// rim too. The start values are inverted so that the first vertex counted replaces all four.
Rect Bounds(const Mesh& mesh, std::uint8_t minAlpha) {
  float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
  for (const UIVertex& v : mesh.vertices) {
    if (v.color.a < minAlpha) continue;
    xMin = std::min(xMin, v.position.x);
    yMin = std::min(yMin, v.position.y);
    xMax = std::max(xMax, v.position.x);
    yMax = std::max(yMax, v.position.y);
  }
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

TEST(RoundedRectMesh, OpaquePartFillsTheRectangleAndCornersAreRounded) {
  struct Case {
    Vector2 size;
    float radius;
    // For the 200 × 40 case the limit is 40 / 2 = 20, whatever larger radius was asked for; 24
    // stays as it is, since half of 100 is 50.
    float expectedRadius;  // after clamping to half the shorter side
  };
  const Case cases[] = {
      {{200, 100}, 24, 24}, {{200, 40}, RoundedRect::kPill, 20}, {{60, 60}, 0, 0}};
  for (const Case& c : cases) {
    UIScene ui;
    GameObject& o = ui.Make("card", nullptr, {360, 640}, c.size);
    RoundedRect& shape = o.AddComponent<RoundedRect>();
    shape.SetRadius(c.radius);
    shape.SetColor({1, 1, 1, 1});
    shape.Rebuild();
    const Mesh& mesh = shape.mesh();
    const Rect opaque = Bounds(mesh, 255);
    EXPECT_NEAR(opaque.width, c.size.x, 1e-3) << c.size.x;
    EXPECT_NEAR(opaque.height, c.size.y, 1e-3);
    // The feathered rim stays within a unit of the edge.
    const Rect all = Bounds(mesh, 0);
    // One unit of rim on either side makes 2; the remaining 0.01 is rounding tolerance.
    EXPECT_LE(all.width, c.size.x + 2.01f);
    // No opaque vertex lies outside the arc at the upper-right corner.
    const Vector2 centre{c.size.x / 2 - c.expectedRadius, c.size.y / 2 - c.expectedRadius};
    // Only solid vertices beyond the arc's centre in both directions belong to this corner. For
    // 200 × 100 with radius 24 the centre is (76, 26), and none of them may be more than 24 away
    // from it. With radius 0 the centre is the corner point itself.
    for (const UIVertex& v : mesh.vertices) {
      if (v.color.a < 255 || v.position.x < centre.x || v.position.y < centre.y) continue;
      const float d = std::hypot(v.position.x - centre.x, v.position.y - centre.y);
      EXPECT_LE(d, c.expectedRadius + 1e-3f) << "radius " << c.radius;
    }
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
  }
}

// The shadow's own part, drawn first: nine quads over a slice texture, grown by the far feather
// around the shape moved down, its corners the texture's corners, at the shape's opacity.
TEST(RoundedRectMesh, ShadowIsANineSliceDrawnFirstBelowTheShapeAndFadesWithIt) {
  UIScene ui;
  GameObject& o = ui.Make("card", nullptr, {360, 640}, {300, 200});
  RoundedRect& shape = o.AddComponent<RoundedRect>();
  shape.SetColor({1, 1, 1, 1});
  shape.SetRadius(18);
  shape.Rebuild();
  ASSERT_EQ(shape.parts().size(), 1u);
  const Mesh plain = shape.parts()[0].mesh;
  shape.SetShadow(true);
  shape.Rebuild();
  ASSERT_EQ(shape.parts().size(), 2u);
  const MeshPart& shadow = shape.parts()[0];
  ASSERT_TRUE(shadow.texture);
  EXPECT_EQ(shadow.texture.width, 2 * (18 + 14) + 3);
  EXPECT_EQ(shape.parts()[1].mesh, plain) << "the shape itself is drawn as before, after it";
  EXPECT_EQ(shadow.mesh.vertices.size(), 9u * 4);
  EXPECT_EQ(shadow.mesh.indices.size(), 9u * 6);
  // Local frame: the pivot in the middle, so the card spans -150..150 by -100..100, its shadow
  // that moved down 6 and grown by 14.
  EXPECT_EQ(Bounds(shadow.mesh, 0), Rect::MinMax(-164, -120, 164, 108));
  for (const UIVertex& v : shadow.mesh.vertices) {
    EXPECT_EQ(v.color, (Color32{255, 255, 255, 255}));
    // Corners of the quads lie on the grown rectangle's edges or a corner's size inside them,
    // where the texture's corners end.
    const float x = std::abs(v.position.x);
    const float y = std::abs(v.position.y + 6);
    EXPECT_TRUE(x == 164 || x == 164 - 32) << v.position.x;
    EXPECT_TRUE(y == 114 || y == 114 - 32) << v.position.y;
    // The corners' texels, and the middle one of the three between them.
    const float u = v.uv0.x * 67;
    const bool left = std::abs(u) < 1e-3f || std::abs(u - 32) < 1e-3f;
    const bool middle = std::abs(u - 33) < 1e-3f || std::abs(u - 34) < 1e-3f;
    const bool right = std::abs(u - 35) < 1e-3f || std::abs(u - 67) < 1e-3f;
    EXPECT_TRUE(left || middle || right) << u;
  }

  shape.SetColor({1, 1, 1, 0.5f});
  shape.Rebuild();
  EXPECT_EQ(shape.parts()[0].mesh.vertices[0].color.a, 128)
      << "a half-transparent card has half its shadow";
}

TEST(RoundedRectMesh, ShadowsOfTheSameRadiusShareOneTexture) {
  UIScene ui;
  const int before = ui.renderer().liveTextureCount();
  std::vector<RoundedRect*> shapes;
  const Vector2 sizes[] = {{108, 108}, {108, 108}, {300, 108}, {40, 40}};
  for (const Vector2 size : sizes) {
    RoundedRect& shape = ui.Make("pill", nullptr, {0, 0}, size).AddComponent<RoundedRect>();
    shape.SetRadius(RoundedRect::kPill);
    shape.SetShadow(true);
    shape.Rebuild();
    shapes.push_back(&shape);
  }
  // Pills of one height have corners of one radius; a smaller pill needs a slice of its own.
  EXPECT_EQ(shapes[0]->parts()[0].texture, shapes[1]->parts()[0].texture);
  EXPECT_EQ(shapes[0]->parts()[0].texture, shapes[2]->parts()[0].texture);
  EXPECT_NE(shapes[0]->parts()[0].texture, shapes[3]->parts()[0].texture);
  EXPECT_EQ(ui.renderer().liveTextureCount(), before + 2);
  // A circle has no straight part: four corner quads meet in its middle.
  EXPECT_EQ(shapes[0]->parts()[0].mesh.vertices.size(), 4u * 4);
  EXPECT_EQ(shapes[2]->parts()[0].mesh.vertices.size(), 6u * 4);
}

TEST(ShadowTextures, FadeOutwardFromTheOutlineInBothLayers) {
  constexpr int kRadius = 6;
  const std::vector<std::uint8_t> rgba = ShadowTextures::Pixels(kRadius);
  constexpr int kSide = 2 * (kRadius + 14) + 3;
  ASSERT_EQ(rgba.size(), std::size_t{kSide} * kSide * 4);
  const auto alpha = [&](int x, int y) { return int{rgba[(std::size_t{kSide} * y + x) * 4 + 3]}; };
  // Inside the square both layers are whole: 10 % and 20 % of black over each other, 28 %.
  const int inside = 72;
  EXPECT_EQ(alpha(kSide / 2, kSide / 2), inside);
  EXPECT_EQ(alpha(14, kSide / 2), inside) << "the outline's first texel";
  EXPECT_LT(alpha(13, kSide / 2), inside);
  // The three middle columns are alike, so a stretch sampled a texel off looks the same.
  for (int y = 0; y < kSide; ++y) {
    EXPECT_EQ(alpha(kSide / 2 - 1, y), alpha(kSide / 2, y)) << y;
    EXPECT_EQ(alpha(kSide / 2 + 1, y), alpha(kSide / 2, y)) << y;
  }
  // Outward the shadow fades steadily to nothing at the texture's edge, the same on every side.
  for (int x = 1; x <= 14; ++x) {
    EXPECT_LE(alpha(x - 1, kSide / 2), alpha(x, kSide / 2)) << x;
    EXPECT_EQ(alpha(x, kSide / 2), alpha(kSide - 1 - x, kSide / 2)) << x;
    EXPECT_EQ(alpha(x, kSide / 2), alpha(kSide / 2, x)) << x;
  }
  EXPECT_LE(alpha(0, kSide / 2), 1);
  EXPECT_EQ(alpha(0, 0), 0) << "the corner is rounded: its far texel is past every feather";
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    ASSERT_EQ(rgba[i] | rgba[i + 1] | rgba[i + 2], 0) << "black";
}

TEST(RoundedRectMesh, IdleFramesRebuildNothing) {
  UIScene ui;
  GameObject& o = ui.Make("card", nullptr, {360, 640}, {300, 200});
  RoundedRect& shape = o.AddComponent<RoundedRect>();
  shape.SetShadow(true);
  shape.SetBorder({1, 0, 0, 1}, 2);
  ui.Step();
  ui.Render();
  const int built = shape.rebuildCount();
  ui.Step(30);
  ui.Render();
  EXPECT_EQ(shape.rebuildCount(), built);
  shape.SetRadius(30);
  ui.Step();
  // Step alone brings the mesh up to date after a change; no Render is needed before reading the
  // counter.
  EXPECT_EQ(shape.rebuildCount(), built + 1);
}

// Non-owning pointers to a button and its components, usable only while the object lives in its
// UIScene.
struct LookedButton {
  GameObject* object;
  Button* button;
  RoundedRect* background;
  ButtonLook* look;
};

// Without a parent the button is centred on (360, 640), the point the tests press. Its blue
// channel is 1, so the factor applied to the colour when pressed can be read straight from it.
LookedButton MakeButton(UIScene& ui, GameObject* parent = nullptr) {
  GameObject& o = ui.Make("button", parent, {0, 0}, {200, 88});
  auto& background = o.AddComponent<RoundedRect>();
  background.SetColor({0.4f, 0.6f, 1, 1});
  auto& button = o.AddComponent<Button>();
  auto& look = o.AddComponent<ButtonLook>();
  return {&o, &button, &background, &look};
}

TEST(ButtonLookStates, PressShrinksAndDarkensReleaseRestores) {
  UIScene ui;
  LookedButton b = MakeButton(ui);
  ui.Step();
  ui.events().PointerDown(0, {360, 640});
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Pressed);
  EXPECT_FLOAT_EQ(b.object->rectTransform().localScale.x, 0.96f);
  // Pressing multiplies the colour by 0.85, which leaves blue at 1 × 0.85.
  EXPECT_NEAR(b.background->color().b, 0.85f, 1e-5);
  ui.events().PointerUp(0, {360, 640});
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Normal);
  EXPECT_FLOAT_EQ(b.object->rectTransform().localScale.x, 1);
  EXPECT_EQ(b.background->color(), (Color{0.4f, 0.6f, 1, 1}));
}

TEST(ButtonLookStates, DisabledByItsOwnFlagOrAGroupAboveShowsAtFortyPercent) {
  UIScene ui;
  GameObject& holder = ui.Make("holder", nullptr, {0, 0}, {720, 1280});
  CanvasGroup& above = holder.AddComponent<CanvasGroup>();
  LookedButton b = MakeButton(ui, &holder);
  // MakeButton adds no group itself, so this one has to come with the components it does add. The
  // disabled look is written to its alpha.
  CanvasGroup* own = b.object->GetComponent<CanvasGroup>();
  ASSERT_NE(own, nullptr);
  ui.Step();
  b.button->SetInteractable(false);
  ui.Step();
  EXPECT_FLOAT_EQ(own->alpha, 0.4f);
  b.button->SetInteractable(true);
  ui.Step();
  EXPECT_FLOAT_EQ(own->alpha, 1);
  // The button's own flag is still true here; the group above is enough to disable it.
  above.interactable = false;
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Disabled);
  EXPECT_FLOAT_EQ(own->alpha, 0.4f);
  // A disabled button pressed stays disabled and unscaled.
  ui.events().PointerDown(0, {360, 640});
  ui.Step();
  EXPECT_FLOAT_EQ(b.object->rectTransform().localScale.x, 1);
  // Released while still disabled, so no pointer is held down when the button is enabled again and
  // it goes to Normal.
  ui.events().PointerUp(0, {360, 640});
  above.interactable = true;
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Normal);
  // Someone else's fade of the button's own group is left alone while nothing changes.
  own->alpha = 0.2f;
  // The look writes the alpha when its state changes, not on every frame; otherwise these steps
  // would put it back to 1.
  ui.Step(3);
  EXPECT_FLOAT_EQ(own->alpha, 0.2f);
}

TEST(ButtonLookStates, TheMouseOverAButtonLightensItAndAsksForTheHand) {
  UIScene ui;
  LookedButton b = MakeButton(ui);
  const Color resting{0.4f, 0.6f, 1, 1};
  const Vector2 over{360, 640};
  const Vector2 beside{360, 900};
  ui.Step();
  EXPECT_EQ(ui.events().WantedCursor(), CursorShape::Arrow) << "no mouse yet";

  // A finger moving over it hovers nothing: touch has no hover.
  ui.events().PointerMove(0, over);
  ui.Step(2);
  EXPECT_EQ(b.look->state(), ButtonLook::State::Normal);

  ui.events().PointerMove(EventSystem::kMousePointer, over);
  ui.Step(2);
  EXPECT_EQ(b.look->state(), ButtonLook::State::Hovered);
  EXPECT_NEAR(b.background->color().r, 0.4f + 0.6f * ButtonLook::kHoverLighten, 1e-5);
  EXPECT_FLOAT_EQ(b.background->color().b, 1);
  EXPECT_FLOAT_EQ(b.object->rectTransform().localScale.x, 1);
  EXPECT_EQ(ui.events().WantedCursor(), CursorShape::Hand);

  // Pressed it darkens from its resting colour, not from the lightened one, and lightens again
  // once let go under the mouse.
  ui.events().PointerDown(EventSystem::kMousePointer, over);
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Pressed);
  EXPECT_NEAR(b.background->color().r, 0.4f * ButtonLook::kPressedDarken, 1e-5);
  ui.events().PointerUp(EventSystem::kMousePointer, over);
  ui.Step(2);
  EXPECT_EQ(b.look->state(), ButtonLook::State::Hovered);

  struct Case {
    const char* name;
    std::function<void()> away;  // takes the hover away
    std::function<void()> back;  // undoes that
  };
  GameObject* cover = nullptr;
  const Case cases[] = {
      {"moved off", [&] { ui.events().PointerMove(EventSystem::kMousePointer, beside); },
       [&] { ui.events().PointerMove(EventSystem::kMousePointer, over); }},
      {"left the window", [&] { ui.events().PointerLeave(); },
       [&] { ui.events().PointerMove(EventSystem::kMousePointer, over); }},
      {"disabled", [&] { b.button->SetInteractable(false); },
       [&] { b.button->SetInteractable(true); }},
      // A layer drawn over the button (a popup's dimming) takes the hits: the hover too.
      {"covered",
       [&] {
         cover = &ui.Make("cover", nullptr, {0, 0}, {720, 1280});
         cover->AddComponent<RoundedRect>();
       },
       [&] { ui.scene().Destroy(*cover); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.away();
    ui.Step(2);
    EXPECT_NE(b.look->state(), ButtonLook::State::Hovered);
    EXPECT_EQ(ui.events().WantedCursor(), CursorShape::Arrow);
    if (b.look->state() == ButtonLook::State::Normal) {
      EXPECT_EQ(b.background->color(), resting);
    }
    c.back();
    ui.Step(2);
    EXPECT_EQ(b.look->state(), ButtonLook::State::Hovered);
    EXPECT_EQ(ui.events().WantedCursor(), CursorShape::Hand);
  }
  // Recoloured by its owner while hovered (a list row bound to another item), it lightens the
  // new colour and keeps that one once the mouse moves on.
  const Color green{0.3f, 0.8f, 0.5f, 1};
  b.background->SetColor(green);
  ui.Step();
  EXPECT_NEAR(b.background->color().r, 0.3f + 0.7f * ButtonLook::kHoverLighten, 1e-5);
  ui.events().PointerMove(EventSystem::kMousePointer, beside);
  ui.Step(2);
  EXPECT_EQ(b.background->color(), green);
  ui.events().PointerMove(EventSystem::kMousePointer, over);
  ui.Step(2);
  // A still mouse over a button that slides in beneath it hovers it too, and that asks for a
  // frame of its own, so an idle window shows it.
  ui.events().PointerMove(EventSystem::kMousePointer, beside);
  ui.Step(2);
  b.object->rectTransform().anchoredPosition = {0, 260};
  ui.Step();
  EXPECT_EQ(ui.engine().wakeWithin(), 0);
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Hovered);
}

TEST(BadgeFit, WidensWithItsTextButNeverBelowItsHeight) {
  UIScene ui;
  GameObject& o = ui.Make("badge", nullptr, {360, 640}, {10, 10});
  Badge& badge = Badge::Create(o, 32, {1, 0, 0, 1}, {1, 1, 1, 1});
  badge.SetText("3");
  // One character would need 0.62 × 32 × 0.5 + 0.6 × 32 = 29.12, less than the height, so the
  // width is raised to 32 and the badge stays round. SetText resizes it at once, without a Step.
  EXPECT_FLOAT_EQ(o.rectTransform().sizeDelta.x, 32);
  badge.SetText("1250");
  // 4 characters of 0.62 × 32 at half a size each, plus padding.
  EXPECT_NEAR(o.rectTransform().sizeDelta.x, 4 * 32 * 0.62f * 0.5f + 32 * 0.6f, 1e-3);
  EXPECT_FLOAT_EQ(o.rectTransform().sizeDelta.y, 32);
}

TEST(TextFaces, IconsAndWeightsReachTheFontProvider) {
  UIScene ui;
  GameObject& o = ui.Make("icon", nullptr, {360, 640}, {64, 64});
  Text& icon = o.AddComponent<Text>();
  icon.SetFontSize(40);
  icon.SetIcon(Icon::Star);
  EXPECT_EQ(icon.text(), "\xEE\xA0\xB8");  // U+E838
  ui.Step();
  ui.Render();
  ASSERT_FALSE(icon.parts().empty());
  EXPECT_EQ(ui.renderer().FaceOf(icon.parts()[0].texture), FontFace::Icons);
  EXPECT_FLOAT_EQ(icon.PreferredSize().x, 40) << "one icon is one glyph wide";

  const int rendered = icon.renderCount();
  icon.SetFont(FontFace::SemiBold);
  ui.Step();
  // The text itself is unchanged, so a change of face alone must replace the line's texture, and
  // just once.
  EXPECT_EQ(icon.renderCount(), rendered + 1) << "a new face renders the line again";
  EXPECT_EQ(ui.renderer().FaceOf(icon.parts()[0].texture), FontFace::SemiBold);
}

// One code point for each encoded length from one to four bytes; the ranges change at 0x80, 0x800
// and 0x10000.
TEST(Utf8Encoding, CoversEveryLength) {
  EXPECT_EQ(Utf8(U'A'), "A");
  EXPECT_EQ(Utf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(Utf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(Utf8(0x1F600), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quorrel
