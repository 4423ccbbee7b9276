// Frames in which nothing changed reach the renderer not at all, and every kind of change makes
// the next frame draw whole: nothing on screen is ever left stale.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

const Color kClear{0.1f, 0.1f, 0.1f, 1};

// A small screen: a background, a faded group with a picture and a label, a clipped list that
// scrolls, and a picture seen through a clipping window.
struct Screen {
  UIScene ui;
  GameObject* background = nullptr;
  GameObject* panel = nullptr;
  CanvasGroup* group = nullptr;
  Image* picture = nullptr;
  Text* label = nullptr;
  GameObject* view = nullptr;
  ScrollRect* scroll = nullptr;
  GameObject* window = nullptr;
  TextureHandle sunset;
  TextureHandle stone;

  Screen() {
    sunset = ui.renderer().LoadTexture("sunset.png");
    stone = ui.renderer().LoadTexture("stone.png");
    background = &ui.Make("background", nullptr, {0, 0}, {720, 1280});
    background->AddComponent<Image>().SetColor(Color{0.2f, 0.3f, 0.4f, 1});
    panel = &ui.Make("panel", nullptr, {0, 300}, {400, 200});
    group = &panel->AddComponent<CanvasGroup>();
    group->alpha = 0.8f;
    GameObject& p = ui.Make("picture", panel, {-100, 0}, {150, 150});
    picture = &p.AddComponent<Image>();
    picture->SetTexture(sunset);
    GameObject& l = ui.Make("label", panel, {100, 0}, {200, 60});
    label = &l.AddComponent<Text>();
    label->SetText("LEVEL 1");
    label->SetFontSize(40);
    view = &ui.Make("view", nullptr, {0, -300}, {300, 400});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject& content = ui.Make("content", view, {0, 0}, {0, 0});
    RectTransform& c = content.rectTransform();
    c.anchorMin = {0, 1};
    c.anchorMax = {1, 1};
    c.pivot = {0.5f, 1};
    auto& grid = content.AddComponent<GridLayoutGroup>();
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    grid.cellSize = {300, 100};
    content.AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 10; ++i) {
      ui.Make("row", &content, {0, 0}, {1, 1})
          .AddComponent<Image>()
          .SetColor(Color{0.5f, 0.1f * i, 0.2f, 1});
    }
    scroll = &view->AddComponent<ScrollRect>();
    scroll->content = &c;
    // A window onto a picture: its clip can change while what it shows stays put.
    window = &ui.Make("window", nullptr, {200, 500}, {120, 90});
    window->AddComponent<RectMask2D>();
    ui.Make("view through the window", window, {0, 0}, {300, 300})
        .AddComponent<Image>()
        .SetTexture(stone);
  }
  // A frame as the game's loop runs it; true when it drew.
  bool Frame() {
    ui.Step(1);
    const bool drew = ui.ui().DrawIfChanged(kClear);
    if (drew) ui.renderer().EndFrame();
    return drew;
  }
};

TEST(IdleFrames, AFrameLikeTheOneOnScreenReachesTheRendererNotAtAll) {
  Screen s;
  ASSERT_TRUE(s.Frame()) << "the first frame draws";
  const int presented = s.ui.renderer().frameCount();
  const std::vector<RecordingRenderer::DrawCall> shown = s.ui.renderer().drawCalls();
  ASSERT_GT(shown.size(), 10u);
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(s.Frame()) << "frame " << i;
  EXPECT_EQ(s.ui.renderer().frameCount(), presented) << "nothing presented";
  EXPECT_TRUE(s.ui.renderer().drawCalls() == shown) << "nothing drawn either";
  EXPECT_EQ(s.ui.ui().stats().framesSkipped, 30);
  // Taking a picture of the screen draws the frame on screen again.
  s.ui.ui().DrawAgain();
  EXPECT_TRUE(s.ui.renderer().drawCalls() == shown);
}

struct Change {
  const char* what;
  std::function<void(Screen&)> make;
};

// Every kind of change a frame can bring.
std::vector<Change> Changes() {
  return {
      {"a graphic moved", [](Screen& s) { s.panel->rectTransform().anchoredPosition.x += 0.25f; }},
      {"a graphic scaled",
       [](Screen& s) {
         s.panel->rectTransform().localScale = {0.96f, 0.96f};
       }},
      {"a graphic turned", [](Screen& s) { s.picture->rectTransform().localRotation = 3; }},
      {"a graphic resized", [](Screen& s) { s.picture->rectTransform().sizeDelta.x += 1; }},
      {"a colour changed",
       [](Screen& s) {
         s.background->GetComponent<Image>()->SetColor(Color{0.2f, 0.3f, 0.41f, 1});
       }},
      {"a text swapped", [](Screen& s) { s.label->SetText("LEVEL 2"); }},
      {"a texture swapped", [](Screen& s) { s.picture->SetTexture(s.stone); }},
      {"a group faded", [](Screen& s) { s.group->alpha = 0.79f; }},
      {"a group hidden", [](Screen& s) { s.group->alpha = 0; }},
      {"an object switched off", [](Screen& s) { s.picture->gameObject().SetActive(false); }},
      {"a graphic disabled", [](Screen& s) { s.picture->SetEnabled(false); }},
      {"the draw order changed", [](Screen& s) { s.panel->SetSiblingIndex(0); }},
      {"a list scrolled",
       [](Screen& s) {
         s.ui.events().Scroll({360, 340}, {0, -1});
       }},
      {"a clip moved", [](Screen& s) { s.window->rectTransform().sizeDelta.y -= 10; }},
      {"an object added",
       [](Screen& s) {
         s.ui.Make("new", s.panel, {0, 0}, {10, 10}).AddComponent<Image>();
       }},
      {"an object destroyed", [](Screen& s) { s.ui.scene().Destroy(s.picture->gameObject()); }},
      {"a redraw asked for", [](Screen& s) { s.ui.ui().RequestRedraw(); }},
      {"something else drawn into the renderer",
       [](Screen& s) { s.ui.ui().Draw(s.ui.scene(), s.ui.renderer()); }},
  };
}

TEST(IdleFrames, EveryKindOfChangeDrawsTheNextFrameWholeAndThenRestsAgain) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    Screen s;
    s.Frame();
    ASSERT_FALSE(s.Frame());
    const std::vector<RecordingRenderer::DrawCall> before = s.ui.renderer().drawCalls();
    change.make(s);
    EXPECT_TRUE(s.Frame());
    // What reached the renderer is the whole new frame, the same as drawing it from scratch.
    RecordingRenderer fresh;
    fresh.BeginFrame(kClear);
    s.ui.ui().Draw(s.ui.scene(), fresh);
    EXPECT_TRUE(s.ui.renderer().drawCalls() == fresh.drawCalls());
    if (std::string(change.what) != "a redraw asked for" &&
        std::string(change.what) != "something else drawn into the renderer") {
      EXPECT_FALSE(s.ui.renderer().drawCalls() == before) << "the change shows";
    }
    // A scroll glides for a while; everything else is done at once.
    int frames = 0;
    while (s.Frame() && frames < 600) ++frames;
    EXPECT_LT(frames, 600) << "comes to rest";
    EXPECT_FALSE(s.Frame());
  }
}

TEST(IdleFrames, AChangeOfClearColourDraws) {
  Screen s;
  s.Frame();
  s.ui.Step(1);
  EXPECT_FALSE(s.ui.ui().DrawIfChanged(kClear));
  EXPECT_TRUE(s.ui.ui().DrawIfChanged(Color::Black()));
}

// Over frames of a glide, each frame either draws, or would have drawn exactly what is on screen.
TEST(IdleFrames, AGlidingListNeverLeavesAStaleFrame) {
  Screen s;
  s.Frame();
  s.scroll->velocity = {0, 900};
  int drawn = 0;
  int skipped = 0;
  for (int i = 0; i < 400; ++i) {
    if (i % 97 == 0) s.label->SetText(i % 2 == 0 ? "LEVEL 3" : "LEVEL 4");
    if (i == 150) s.group->alpha = 0.5f;
    const bool drew = s.Frame();
    (drew ? drawn : skipped) += 1;
    RecordingRenderer truth;
    truth.BeginFrame(kClear);
    s.ui.ui().Draw(s.ui.scene(), truth);
    ASSERT_TRUE(s.ui.renderer().drawCalls() == truth.drawCalls()) << "frame " << i;
  }
  EXPECT_GT(drawn, 10);
  EXPECT_GT(skipped, 100);
}

// The draw calls of `calls` whose meshes reach over point p, in order.
std::vector<RecordingRenderer::DrawCall> Covering(
    const std::vector<RecordingRenderer::DrawCall>& calls, Vector2 p) {
  std::vector<RecordingRenderer::DrawCall> out;
  for (const RecordingRenderer::DrawCall& call : calls) {
    if (call.mesh.vertices.empty() || (call.clipped && !call.clip.Contains(p))) continue;
    float x0 = call.mesh.vertices[0].position.x, x1 = x0;
    float y0 = call.mesh.vertices[0].position.y, y1 = y0;
    for (const UIVertex& v : call.mesh.vertices) {
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
    }
    if (Rect::MinMax(x0, y0, x1, y1).Contains(p)) out.push_back(call);
  }
  return out;
}

// With a renderer that keeps its last frame, a change redraws only regions: outside them every
// point is covered by the very same meshes before and after, and inside them every mesh that
// reaches in is drawn again.
TEST(IdleFrames, AKeptFrameIsRedrawnOnlyWhereTheChangeReaches) {
  int drawnInPart = 0;
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    Screen s;
    s.ui.renderer().keepsFrames = true;
    s.Frame();
    ASSERT_FALSE(s.Frame());
    RecordingRenderer before;
    before.BeginFrame(kClear);
    s.ui.ui().Draw(s.ui.scene(), before);
    s.ui.ui().RequestRedraw();
    s.Frame();  // the frame on screen is the one just recorded
    change.make(s);
    EXPECT_TRUE(s.Frame());
    RecordingRenderer after;
    after.BeginFrame(kClear);
    s.ui.ui().Draw(s.ui.scene(), after);
    const std::vector<Rect>& regions = s.ui.renderer().regions();
    if (regions.empty()) {
      EXPECT_TRUE(s.ui.renderer().drawCalls() == after.drawCalls()) << "drawn whole";
      continue;
    }
    ++drawnInPart;
    float area = 0;
    for (const Rect& r : regions) area += r.width * r.height;
    EXPECT_LT(area, 0.6f * 720 * 1280);
    for (float y = 2; y < 1280; y += 8) {
      for (float x = 2; x < 720; x += 8) {
        const Vector2 p{x, y};
        const auto region = std::find_if(regions.begin(), regions.end(),
                                         [&](const Rect& r) { return r.Contains(p); });
        if (region != regions.end()) {
          // Every mesh over the point is drawn again in the region, in order.
          const auto& calls = s.ui.renderer().drawCalls();
          const auto k = static_cast<std::size_t>(region - regions.begin());
          const std::size_t first = s.ui.renderer().regionStarts()[k];
          const std::size_t end =
              k + 1 < regions.size() ? s.ui.renderer().regionStarts()[k + 1] : calls.size();
          const std::vector<RecordingRenderer::DrawCall> drawn(
              calls.begin() + static_cast<std::ptrdiff_t>(first),
              calls.begin() + static_cast<std::ptrdiff_t>(end));
          ASSERT_TRUE(Covering(drawn, p) == Covering(after.drawCalls(), p))
              << "at " << x << ", " << y;
        } else {
          ASSERT_TRUE(Covering(before.drawCalls(), p) == Covering(after.drawCalls(), p))
              << "the change reaches " << x << ", " << y << " outside the regions";
        }
      }
    }
  }
  EXPECT_GT(drawnInPart, 10) << "most changes are small";
}

}  // namespace
}  // namespace quorrel
