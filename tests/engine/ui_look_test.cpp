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
#include "engine/ui/text.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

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
    EXPECT_LE(all.width, c.size.x + 2.01f);
    // No opaque vertex lies outside the arc at the upper-right corner.
    const Vector2 centre{c.size.x / 2 - c.expectedRadius, c.size.y / 2 - c.expectedRadius};
    for (const UIVertex& v : mesh.vertices) {
      if (v.color.a < 255 || v.position.x < centre.x || v.position.y < centre.y) continue;
      const float d = std::hypot(v.position.x - centre.x, v.position.y - centre.y);
      EXPECT_LE(d, c.expectedRadius + 1e-3f) << "radius " << c.radius;
    }
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
  }
}

TEST(RoundedRectMesh, ShadowIsDrawnFirstBelowTheShapeAndFadesWithIt) {
  UIScene ui;
  GameObject& o = ui.Make("card", nullptr, {360, 640}, {300, 200});
  RoundedRect& shape = o.AddComponent<RoundedRect>();
  shape.SetColor({1, 1, 1, 1});
  shape.Rebuild();
  const std::size_t plain = shape.mesh().vertices.size();
  shape.SetShadow(true);
  shape.Rebuild();
  const Mesh& mesh = shape.mesh();
  ASSERT_GT(mesh.vertices.size(), plain);
  // The first vertex is the centre of the far shadow layer: black, moved down, faint.
  EXPECT_EQ(mesh.vertices[0].color.r, 0);
  EXPECT_FLOAT_EQ(mesh.vertices[0].position.y, -6);
  EXPECT_EQ(mesh.vertices[0].color.a, 26);  // 10 %
  // The shape itself comes last, in its own colour.
  EXPECT_EQ(mesh.vertices[mesh.vertices.size() - plain].color, (Color32{255, 255, 255, 255}));

  shape.SetColor({1, 1, 1, 0.5f});
  shape.Rebuild();
  EXPECT_EQ(shape.mesh().vertices[0].color.a, 13) << "a half-transparent card has half its shadow";

  // Lifted, the shadow falls lower; set down, it is back.
  shape.SetShadowLift(3);
  shape.Rebuild();
  EXPECT_FLOAT_EQ(shape.mesh().vertices[0].position.y, -9);
  shape.SetShadowLift(0);
  shape.Rebuild();
  EXPECT_FLOAT_EQ(shape.mesh().vertices[0].position.y, -6);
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
  EXPECT_EQ(shape.rebuildCount(), built + 1);
}

struct LookedButton {
  GameObject* object;
  Button* button;
  RoundedRect* background;
  ButtonLook* look;
};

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
  CanvasGroup* own = b.object->GetComponent<CanvasGroup>();
  ASSERT_NE(own, nullptr);
  ui.Step();
  b.button->SetInteractable(false);
  ui.Step();
  EXPECT_FLOAT_EQ(own->alpha, 0.4f);
  b.button->SetInteractable(true);
  ui.Step();
  EXPECT_FLOAT_EQ(own->alpha, 1);
  above.interactable = false;
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Disabled);
  EXPECT_FLOAT_EQ(own->alpha, 0.4f);
  // A disabled button pressed stays disabled and unscaled.
  ui.events().PointerDown(0, {360, 640});
  ui.Step();
  EXPECT_FLOAT_EQ(b.object->rectTransform().localScale.x, 1);
  ui.events().PointerUp(0, {360, 640});
  above.interactable = true;
  ui.Step();
  EXPECT_EQ(b.look->state(), ButtonLook::State::Normal);
  // Someone else's fade of the button's own group is left alone while nothing changes.
  own->alpha = 0.2f;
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
  EXPECT_EQ(b.background->shadowLift(), ButtonLook::kHoverShadowLift);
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
    EXPECT_EQ(b.background->shadowLift(), 0);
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
  EXPECT_EQ(icon.renderCount(), rendered + 1) << "a new face renders the line again";
  EXPECT_EQ(ui.renderer().FaceOf(icon.parts()[0].texture), FontFace::SemiBold);
}

TEST(Utf8Encoding, CoversEveryLength) {
  EXPECT_EQ(Utf8(U'A'), "A");
  EXPECT_EQ(Utf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(Utf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(Utf8(0x1F600), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quorrel
