/*
 * Checks the UI from components down to what reaches the renderer: meshes, draw calls, clipping,
 * text textures, layout, scrolling and simple controls. The usual path is to build objects in a
 * UIScene, change a property, step frames so that layout and animation run, render, and then read
 * the recorded draw calls. Rebuild and render counters show that work is done on a change and not
 * on idle frames. Screen positions are measured from the centre at (360, 640), with y growing
 * upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

TEST(UIDrawPass, IdleFramesRebuildNothingAndChangesRebuildOnce) {
  UIScene ui;
  GameObject& panel = ui.Make("panel", nullptr, {0, 0}, {200, 100});
  Image& image = panel.AddComponent<Image>();
  ui.Step();
  ui.Render();
  // The baseline is taken after the first render, so the idle check compares totals for the whole
  // UI, whatever the first build cost.
  const auto built = ui.ui().stats().meshRebuilds;
  EXPECT_EQ(image.rebuildCount(), 1);

  ui.Step(10);
  for (int i = 0; i < 3; ++i) ui.Render();
  EXPECT_EQ(ui.ui().stats().meshRebuilds, built) << "idle frames";

  panel.rectTransform().anchoredPosition = {50, 50};  // a move only transforms the mesh
  ui.Step();
  ui.Render();
  EXPECT_EQ(image.rebuildCount(), 1) << "moved";
  // The lower-left corner is the centre plus the move minus half the size: 360 + 50 - 100 = 310
  // and 640 + 50 - 50 = 640. The draw call holds screen positions even though the image's own mesh
  // was not rebuilt.
  EXPECT_EQ(ui.renderer().drawCalls()[0].mesh.vertices[0].position, (Vector3{310, 640, 0}));

  // The colour is stored in the vertices, so unlike a move it needs a new mesh.
  image.SetColor({1, 0, 0, 1});
  ui.Step();
  ui.Render();
  EXPECT_EQ(image.rebuildCount(), 2) << "recoloured";
  image.SetColor({1, 0, 0, 1});
  panel.rectTransform().sizeDelta = {300, 100};
  ui.Step();
  ui.Render();
  EXPECT_EQ(image.rebuildCount(), 3) << "resized (the same colour again is no change)";
}

TEST(UIDrawPass, DrawOrderAlphaAndClipReachTheRenderer) {
  UIScene ui;
  GameObject& holder = ui.Make("holder", nullptr, {0, 0}, {400, 400});
  holder.AddComponent<CanvasGroup>().alpha = 0.5f;
  // The mask clips the children to the holder's rectangle on screen: 400 × 400 around (360, 640)
  // starts at (160, 440).
  holder.AddComponent<RectMask2D>();
  GameObject& a = ui.Make("a", &holder, {0, 0}, {100, 100});
  a.AddComponent<Image>().SetTexture({7, 64, 64});
  GameObject& b = ui.Make("b", &holder, {0, 0}, {100, 100});
  // Group alphas multiply down the tree: 0.5 from the holder times 0.5 here gives the 0.25
  // expected of the second call.
  b.AddComponent<CanvasGroup>().alpha = 0.5f;
  b.AddComponent<Image>();
  GameObject& hidden = ui.Make("hidden", &holder, {0, 0}, {100, 100});
  hidden.AddComponent<Image>();
  // Fully transparent objects give no draw call at all, and neither do inactive ones, so two calls
  // remain from four images.
  hidden.AddComponent<CanvasGroup>().alpha = 0;
  GameObject& off = ui.Make("off", nullptr, {0, 0}, {100, 100});
  off.AddComponent<Image>();
  off.SetActive(false);

  ui.Render();
  const auto& calls = ui.renderer().drawCalls();
  // Fatal, because the calls are indexed below. Siblings are drawn in the order they were made, so
  // a comes before b.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].texture.id, 7u);
  EXPECT_FLOAT_EQ(calls[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(calls[1].alpha, 0.25f);
  EXPECT_FALSE(calls[1].texture);
  for (const auto& call : calls) {
    EXPECT_TRUE(call.clipped);
    EXPECT_EQ(call.clip, Rect(160, 440, 400, 400));
  }
}

TEST(UIGraphics, ImageFillsAndShadow) {
  struct Case {
    const char* name;
    Image::FillMethod method;
    // Selects the edge from which the fill grows: 0 is the left or bottom edge, 1 the right one.
    int origin;
    float amount;
    // The filled part of a 100 × 40 bar centred on its pivot. A quarter from the right covers x
    // from 25 to 50; three quarters from the bottom are 30 of the 40 high.
    Rect expectedBounds;  // local
  };
  const Case cases[] = {
      {"left half", Image::FillMethod::Horizontal, 0, 0.5f, {-50, -20, 50, 40}},
      {"right quarter", Image::FillMethod::Horizontal, 1, 0.25f, {25, -20, 25, 40}},
      {"bottom 3/4", Image::FillMethod::Vertical, 0, 0.75f, {-50, -20, 100, 30}},
  };
  for (const Case& c : cases) {
    UIScene ui;
    GameObject& bar = ui.Make("bar", nullptr, {0, 0}, {100, 40});
    Image& image = bar.AddComponent<Image>();
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillAmount(c.amount);
    // Builds the mesh directly, without a draw pass, so the vertices stay in the local frame.
    // Vertex 0 is the lower-left corner and vertex 2 the upper-right one.
    image.Rebuild();
    const Mesh& mesh = image.mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u) << c.name;
    EXPECT_EQ(mesh.vertices[0].position,
              (Vector3{c.expectedBounds.xMin(), c.expectedBounds.yMin(), 0}))
        << c.name;
    EXPECT_EQ(mesh.vertices[2].position,
              (Vector3{c.expectedBounds.xMax(), c.expectedBounds.yMax(), 0}))
        << c.name;
  }
  UIScene ui;
  GameObject& o = ui.Make("ring", nullptr, {0, 0}, {100, 100});
  Image& ring = o.AddComponent<Image>();
  ring.SetType(Image::Type::Filled);
  ring.SetFillMethod(Image::FillMethod::Radial360);
  ring.SetFillAmount(0);
  ring.Rebuild();
  EXPECT_TRUE(ring.mesh().vertices.empty()) << "an empty ring draws nothing";
  ring.SetFillAmount(0.25f);
  ring.Rebuild();
  // A quarter of the ring is made of 16 triangles with three indices each.
  EXPECT_EQ(ring.mesh().indices.size(), 3u * 16);
  // Amounts are clamped to 1, and a full ring falls back to one plain quad, which the vertex count
  // below relies on.
  ring.SetFillAmount(2);
  EXPECT_EQ(ring.fillAmount(), 1);

  Shadow& shadow = o.AddComponent<Shadow>();
  shadow.SetEffectDistance({3, -4});
  ring.Rebuild();
  ASSERT_EQ(ring.mesh().vertices.size(), 8u) << "full: one quad and its shadow";
  // Vertices are drawn in order, so the shadow has to come first to lie beneath the image. Its
  // corner is (-50, -50) moved by (3, -4).
  EXPECT_EQ(ring.mesh().vertices[0].position, (Vector3{-47, -54, 0})) << "the shadow comes first";
  // Half of 255, rounded up.
  EXPECT_EQ(ring.mesh().vertices[0].color.a, 128);
  // Switching the effect off must reach the image it sits on, which then builds its own four
  // vertices alone.
  shadow.SetEnabled(false);
  ring.Rebuild();
  EXPECT_EQ(ring.mesh().vertices.size(), 4u) << "turning the shadow off redraws without it";
}

TEST(UIGraphics, TextRendersOnTextChangesOnly) {
  UIScene ui;
  GameObject& label = ui.Make("label", nullptr, {0, 0}, {400, 100});
  Text& text = label.AddComponent<Text>();
  text.SetFontSize(20);
  text.SetAlignment(TextAnchor::MiddleCenter);
  text.SetText("LEVEL 1\nok");
  ui.Render();
  // Each line of text is rendered to its own texture and drawn with its own call, so two lines
  // also make a renderCount of 2.
  ASSERT_EQ(ui.renderer().drawCalls().size(), 2u);
  EXPECT_EQ(ui.renderer().TextOf(ui.renderer().drawCalls()[0].texture), "LEVEL 1");
  // 7 characters × 10 wide, centred; two lines of 20 centred in 100.
  const Vector3 corner = ui.renderer().drawCalls()[0].mesh.vertices[0].position;
  EXPECT_FLOAT_EQ(corner.x, 360 - 35);
  // The block of two lines is 40 high and centred on 640, so it reaches up to 660; the first
  // line's lower edge lies 20 below that.
  EXPECT_FLOAT_EQ(corner.y, 640 + 20 - 20);
  EXPECT_EQ(text.renderCount(), 2);

  // The colour is applied to the vertices and not to the texture, so a fade costs no new text
  // rendering.
  text.SetColor({1, 1, 1, 0.5f});
  ui.Render();
  EXPECT_EQ(text.renderCount(), 2) << "a fade does not render the text again";
  EXPECT_EQ(ui.renderer().drawCalls()[0].mesh.vertices[0].color.a, 128);

  text.SetText("LEVEL 2");
  ui.Render();
  EXPECT_EQ(text.renderCount(), 3);
  // The new text has one line: both old textures must be gone and one new one made.
  EXPECT_EQ(ui.renderer().liveTextureCount(), 1) << "old line textures are released";
  // The texture is released by Destroy itself; no frame is stepped before the count is read.
  ui.scene().Destroy(label);
  EXPECT_EQ(ui.renderer().liveTextureCount(), 0);
}

// However small the window makes the reference screen, body text is drawn at least 12 pixels
// high on screen (12 / scale units); text already larger and icons keep their size, and a change
// of scale renders the lines again in the size that then holds.
TEST(UIGraphics, BodyTextIsNeverDrawnBelowTwelvePixelsOnScreen) {
  struct Case {
    float scale;  // screen pixels per unit
    float fontSize;
    FontFace face;
    float drawnHeight;  // in units
  };
  // At scale 0.5 the least height is 12 / 0.5 = 24 units, so size 18 grows to 24 while 30 stays.
  // At 0.25 it is 48. At scale 2 it is only 6, so size 8 stays as it is.
  for (const Case& c :
       {Case{1, 18, FontFace::Regular, 18}, Case{0.5f, 18, FontFace::Regular, 24},
        Case{0.5f, 30, FontFace::SemiBold, 30}, Case{0.25f, 22, FontFace::Regular, 48},
        Case{0.5f, 18, FontFace::Icons, 18}, Case{2, 8, FontFace::Regular, 8}}) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", size " << c.fontSize);
    UIScene ui;
    GameObject& label = ui.Make("caption", nullptr, {360, 640}, {600, 40});
    Text& text = label.AddComponent<Text>();
    text.SetFontSize(c.fontSize);
    if (c.face == FontFace::Icons) {
      text.SetIcon(Icon::Star);
    } else {
      text.SetFont(c.face);
      text.SetText("Levels open one after another");
    }
    ui.Render();
    ASSERT_EQ(ui.renderer().drawCalls().size(), 1u);
    const float before = ui.renderer().drawCalls()[0].mesh.vertices[2].position.y -
                         ui.renderer().drawCalls()[0].mesh.vertices[0].position.y;
    // The scene starts at one pixel per unit, where the limit is 12 units: size 8 is raised to 12
    // here, although it is drawn at 8 once the scale is 2.
    EXPECT_FLOAT_EQ(std::abs(before),
                    c.face == FontFace::Icons ? c.fontSize : std::max(c.fontSize, 12.0f))
        << "at full scale";

    ui.ui().SetPixelsPerUnit(c.scale);
    ui.Step();
    ui.Render();
    ASSERT_EQ(ui.renderer().drawCalls().size(), 1u);
    const auto& v = ui.renderer().drawCalls()[0].mesh.vertices;
    EXPECT_FLOAT_EQ(std::abs(v[2].position.y - v[0].position.y), c.drawnHeight);
    // The preferred size has to follow the drawn height and not the font size, or a layout would
    // reserve too little room.
    EXPECT_FLOAT_EQ(text.PreferredSize().y, c.drawnHeight);
  }
}

TEST(UIGraphics, ShrinkToFitDrawsAWideLineSmallerInsideItsRectangle) {
  UIScene ui;
  GameObject& label = ui.Make("amount", nullptr, {0, 0}, {50, 30});
  Text& text = label.AddComponent<Text>();
  text.SetFontSize(20);
  text.SetAlignment(TextAnchor::MiddleCenter);
  text.SetShrinkToFit(true);
  // The recording renderer's glyphs are half the size wide; a line too wide takes the largest
  // whole size that fits (14 for 7 characters, 12 for 8), but never less than the smallest
  // readable size (12 at this scale): 9 characters overflow at 12 rather than shrink to 11.
  struct Case {
    const char* text;
    float width;  // of the drawn line
  };
  // Width is the character count times half the drawn size. Five characters at size 20 fill the 50
  // exactly and stay; for seven, 50 / 3.5 = 14.28 gives 14 and a width of 49; for eight, 50 / 4 =
  // 12.5 gives 12 and 48.
  for (const Case& c : {Case{"1234", 40}, Case{"12345", 50}, Case{"1234567", 7 * 7},
                        Case{"12345678", 8 * 6}, Case{"123456789", 9 * 6}}) {
    SCOPED_TRACE(c.text);
    text.SetText(c.text);
    ui.Render();
    ASSERT_EQ(ui.renderer().drawCalls().size(), 1u);
    const auto& v = ui.renderer().drawCalls()[0].mesh.vertices;
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, c.width);
    // The nine-character line is 54 wide and centred, so it begins at 333, left of the rectangle's
    // edge at 335.
    if (c.width <= 50) {
      EXPECT_GE(v[0].position.x, 360 - 25.0f) << "inside the rectangle";
    }
  }

  // A wider rectangle draws it larger again; without the option the line overflows.
  label.rectTransform().sizeDelta = {90, 30};
  ui.Render();
  EXPECT_FLOAT_EQ(ui.renderer().drawCalls()[0].mesh.vertices[2].position.x -
                      ui.renderer().drawCalls()[0].mesh.vertices[0].position.x,
                  90);
  text.SetShrinkToFit(false);
  ui.Render();
  EXPECT_FLOAT_EQ(ui.renderer().drawCalls()[0].mesh.vertices[2].position.x -
                      ui.renderer().drawCalls()[0].mesh.vertices[0].position.x,
                  90);
  label.rectTransform().sizeDelta = {50, 30};
  ui.Render();
  EXPECT_FLOAT_EQ(ui.renderer().drawCalls()[0].mesh.vertices[2].position.x -
                      ui.renderer().drawCalls()[0].mesh.vertices[0].position.x,
                  90)
      << "off: drawn in the font size whatever the rectangle";
}

TEST(UILayout, GridLayoutPlacesCellsFromTheStartCorner) {
  struct Case {
    const char* name;
    GridLayoutGroup::Corner corner;
    Vector2 firstCentre;  // of child 0, in the grid's frame
    Vector2 fourthCentre;
  };
  // A 300 × 300 grid, 3 fixed columns of 80 × 60 cells, spacing (10, 5), padding 10 all round.
  const Case cases[] = {
      {"upper-left", GridLayoutGroup::Corner::UpperLeft, {-100, 110}, {-100, 45}},
      {"upper-right", GridLayoutGroup::Corner::UpperRight, {80, 110}, {80, 45}},
      {"lower-left", GridLayoutGroup::Corner::LowerLeft, {-100, 45}, {-100, 110}},
  };
  for (const Case& c : cases) {
    UIScene ui;
    GameObject& tray = ui.Make("tray", nullptr, {0, 0}, {300, 300});
    auto& grid = tray.AddComponent<GridLayoutGroup>();
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 3;
    grid.cellSize = {80, 60};
    grid.spacing = {10, 5};
    grid.padding = {10, 10, 10, 10};
    grid.startCorner = c.corner;
    // The children start at 1 × 1 and in the middle, so both the size and the place checked below
    // come from the grid. Five children in three columns make two rows, and child 3 opens the
    // second.
    for (int i = 0; i < 5; ++i) ui.Make("polygon_marker", &tray, {0, 0}, {1, 1});
    ui.Step();
    EXPECT_EQ(grid.RowCount(), 2) << c.name;
    EXPECT_EQ(tray.GetChild(0).rectTransform().localPosition(), c.firstCentre) << c.name;
    EXPECT_EQ(tray.GetChild(3).rectTransform().localPosition(), c.fourthCentre) << c.name;
    EXPECT_EQ(tray.GetChild(4).rectTransform().rect().size(), Vector2(80, 60)) << c.name;
    // Cells, gaps and padding: 260 + 20 wide and 2 × 60 + 5 + 20 = 145 high, whatever size the
    // grid's own rectangle has.
    EXPECT_EQ(grid.PreferredSize(), Vector2(280, 145)) << c.name;
  }
}

TEST(UILayout, ScrollViewStaysInBoundsScrollsByWheelAndGlides) {
  UIScene ui;
  GameObject& view = ui.Make("view", nullptr, {0, 0}, {300, 400});
  view.AddComponent<Image>();
  GameObject& content = ui.Make("content", &view, {0, 0}, {0, 0});
  RectTransform& c = content.rectTransform();
  // Stretched across the view and hung from its top edge with the pivot at the top, so
  // anchoredPosition.y is the distance scrolled down: 0 at the top, larger further down.
  c.anchorMin = {0, 1};
  c.anchorMax = {1, 1};
  c.pivot = {0.5f, 1};
  auto& grid = content.AddComponent<GridLayoutGroup>();
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 1;
  grid.cellSize = {300, 100};
  content.AddComponent<ContentSizeFitter>();
  for (int i = 0; i < 10; ++i) ui.Make("row", &content, {0, 0}, {1, 1}).AddComponent<Image>();
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.content = &c;
  ui.Step(2);
  // Ten rows of 100, set by the fitter from the grid's preferred size; the content was made with a
  // size of zero.
  EXPECT_EQ(c.rect().height, 1000);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1) << "starts at the top";

  ui.events().Scroll({360, 640}, {0, -2});  // wheel towards the user: further down the list
  // Two wheel units move the list by 80, so one is worth 40.
  EXPECT_FLOAT_EQ(c.anchoredPosition.y, 80);
  // Five units back would be 200, more than the 80 scrolled, so the position stops at 0.
  ui.events().Scroll({360, 640}, {0, 5});
  EXPECT_FLOAT_EQ(c.anchoredPosition.y, 0) << "clamped at the top";
  scroll.SetVerticalNormalizedPosition(0);
  // The range is the content height less the view height, 1000 - 400 = 600. The normalized
  // position runs the other way, with 1 at the top and 0 at the bottom.
  EXPECT_FLOAT_EQ(c.anchoredPosition.y, 600) << "bottom";

  // Rows outside the viewport are clipped: every draw is clipped to the view.
  ui.Render();
  for (const auto& call : ui.renderer().drawCalls()) {
    if (call.texture.id == 0 && call.mesh.vertices.size() == 4 && call.clipped) {
      // The view's own rectangle on screen: 360 - 150 = 210 and 640 - 200 = 440.
      EXPECT_EQ(call.clip, Rect(210, 440, 300, 400));
    }
  }

  scroll.SetVerticalNormalizedPosition(1);
  // A positive velocity moves down the list, so starting from the top leaves room to glide.
  scroll.velocity = {0, 500};
  ui.Step(1, 0.1f);
  EXPECT_GT(c.anchoredPosition.y, 0);
  ui.Step(600, 0.1f);
  // After sixty seconds the velocity must be exactly zero and not merely small.
  EXPECT_EQ(scroll.velocity, Vector2(0, 0)) << "comes to rest";
  EXPECT_LE(c.anchoredPosition.y, 600);
}

TEST(UIControls, ToggleAnimatorAndParticles) {
  UIScene ui;
  GameObject& t = ui.Make("toggle", nullptr, {0, 0}, {80, 80});
  t.AddComponent<Image>();
  GameObject& check = ui.Make("check", &t, {0, 0}, {40, 40});
  Toggle& toggle = t.AddComponent<Toggle>();
  toggle.checkmark = &check;
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  ui.Step();
  EXPECT_FALSE(check.activeSelf());
  ui.events().PointerDown(0, {360, 640});
  // The press and the release on the same object make a click, which turns the toggle on and shows
  // its checkmark.
  ui.events().PointerUp(0, {360, 640});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.activeSelf());
  toggle.SetIsOnWithoutNotify(false);
  // The toggle is already off from the silent call before, so this is no change and the listener
  // is not told. The list of changes keeps the one click.
  toggle.SetIsOn(false);
  EXPECT_EQ(changes, std::vector<bool>{true});

  GameObject& fade = ui.Make("fade", nullptr, {0, 0}, {720, 1280});
  CanvasGroup& group = fade.AddComponent<CanvasGroup>();
  Animator& animator = fade.AddComponent<Animator>();
  // The callback receives a progress between 0 and 1 that takes 0.5 s for the full way: a step of
  // 0.25 s gives 0.5.
  animator.BindBool("isFade", 0.5f, [&](float p) { group.alpha = p; });
  animator.SetBool("isFade", true);
  ui.Step(1, 0.25f);
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  ui.engine().clock().SetTimeScale(0);
  ui.Step(10, 0.25f);
  EXPECT_FLOAT_EQ(group.alpha, 0.5f) << "game time stands still";
  ui.engine().clock().SetTimeScale(1);
  ui.Step(2, 0.25f);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  animator.SetBool("isFade", false);
  // The way back takes the same 0.5 s, so one step brings it down to 0.
  ui.Step(1, 0.5f);
  EXPECT_FLOAT_EQ(group.alpha, 0);

  GameObject& stars = ui.Make("stars", nullptr, {0, 0}, {10, 10});
  ParticleBurst& burst = stars.AddComponent<ParticleBurst>();
  burst.count = 12;
  burst.lifetime = 1;
  burst.Play();
  ui.Step(1, 0.5f);
  ui.Render();
  EXPECT_EQ(burst.aliveCount(), 12u);
  // Each of the twelve particles is a quad of four vertices.
  EXPECT_EQ(burst.mesh().vertices.size(), 48u);
  EXPECT_EQ(burst.mesh().vertices[0].color.a, 128) << "half its life: half faded";
  // The age is now 1.1 s, past the lifetime of 1 s, so the burst ends by itself.
  ui.Step(1, 0.6f);
  EXPECT_FALSE(burst.isPlaying());

  // Shaped as an icon: the glyph rendered once, tinted per particle, and let go with the burst.
  const int texturesBefore = ui.renderer().liveTextureCount();
  GameObject& shaped = ui.Make("shaped", nullptr, {0, 0}, {10, 10});
  ParticleBurst& starBurst = shaped.AddComponent<ParticleBurst>();
  starBurst.count = 3;
  starBurst.size = 20;
  starBurst.SetIcon(Icon::Star);
  starBurst.Play();
  // A second Play must reuse the glyph's texture: the count below may rise by one, not two.
  starBurst.Play();
  ui.Step(1, 0.1f);
  ui.Render();
  ASSERT_EQ(ui.renderer().liveTextureCount(), texturesBefore + 1) << "rendered once";
  EXPECT_EQ(ui.renderer().TextOf(starBurst.mainTexture()), IconText(Icon::Star));
  EXPECT_EQ(ui.renderer().FaceOf(starBurst.mainTexture()), FontFace::Icons);
  shaped.scene().Destroy(shaped);
  ui.Step(1, 0.1f);
  EXPECT_EQ(ui.renderer().liveTextureCount(), texturesBefore);
}

}  // namespace
}  // namespace quorrel
