// The SDL renderer's cheap paths (blending only what is translucent, opaque pictures in the
// window's format, no fill under an opaque background) give the very pixels of drawing every
// triangle blended: the same frames are drawn both ways, in the same build, and compared to the
// pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "board/game_area.h"
#include "board/polygon_image.h"
#include "board/polygon_object.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "puzzle/level_data.h"
#include "tests/app/offscreen_video.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::Picture;

constexpr float kDt = 1.0f / 60;
const Color kClear{0.08f, 0.09f, 0.12f, 1};

struct Shot {
  std::string name;
  Picture picture;
};

// Every pixel the same; otherwise how many differ and the first few of them.
::testing::AssertionResult SamePixels(const Picture& cheap, const Picture& blended) {
  if (cheap.width != blended.width || cheap.height != blended.height || cheap.width == 0) {
    return ::testing::AssertionFailure() << "sizes " << cheap.width << "x" << cheap.height
                                         << " and " << blended.width << "x" << blended.height;
  }
  int differing = 0;
  std::string examples;
  for (int y = 0; y < cheap.height; ++y) {
    for (int x = 0; x < cheap.width; ++x) {
      const Color32 a = cheap.At(x, y);
      const Color32 b = blended.At(x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
      if (++differing <= 5) {
        examples += Format(" ({0}, {1}): {2} {3} {4} instead of {5} {6} {7};", x, y, int(a.r),
                           int(a.g), int(a.b), int(b.r), int(b.g), int(b.b));
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ:" << examples;
}

// How many distinct colours a picture holds (a blank frame would compare equal for nothing).
std::size_t ColourCount(const Picture& picture) {
  std::vector<std::uint32_t> colours;
  for (int y = 0; y < picture.height; y += 3) {
    for (int x = 0; x < picture.width; x += 3) {
      const Color32 c = picture.At(x, y);
      colours.push_back(static_cast<std::uint32_t>(c.r) << 16 |
                        static_cast<std::uint32_t>(c.g) << 8 | c.b);
    }
  }
  std::sort(colours.begin(), colours.end());
  return static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// An offscreen window drawn one way, with the engine and the UI over it; every frame is drawn and
// presented as the game does. Its own data folder while it lasts.
class Drawing {
 public:
  Drawing(bool blendEverything, int width, int height) {
    testing::UseDataFolder(data_.path());
    testing::UseContentFolder(testing::SourceDir() + "/content");
    Result<std::unique_ptr<Video>> made =
        testing::MakeOffscreenVideo(width, height, blendEverything);
    EXPECT_TRUE(made) << made.error();
    if (made) video_ = std::move(made).value();
    EngineOptions options;
    options.randomSeed = 11;
    engine_ = std::make_unique<Engine>(std::move(options));
    ui_ = std::make_unique<UISystem>(*engine_, video_ ? &video_->renderer() : nullptr);
  }
  ~Drawing() {
    engine_->UnloadScene();
    ui_.reset();
    engine_.reset();
    testing::UseDataFolder("");
    testing::UseContentFolder("");
  }
  bool ok() const { return video_ != nullptr; }
  Engine& engine() { return *engine_; }
  UISystem& ui() { return *ui_; }
  Scene& scene() { return *engine_->activeScene(); }
  Audio& audio() { return audio_; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->Frame(kDt);
      ui_->Render(kClear);
    }
  }
  // One more frame, read back before it is presented.
  void Take(const std::string& name) {
    engine_->Frame(kDt);
    Renderer& renderer = video_->renderer();
    renderer.BeginFrame(kClear);
    ui_->Draw(scene(), renderer);
    const std::string file = folder_.File(Format("{0}.png", shots.size()));
    const Result<void> saved = video_->SaveScreenshot(file);
    EXPECT_TRUE(saved.ok()) << saved.error();
    renderer.EndFrame();
    shots.push_back({name, Picture::Load(file)});
  }
  // One more frame as the game's loop draws it: only where it changed, over the frame kept on
  // screen; the picture is what the screen then holds.
  void TakeAsShown(const std::string& name) {
    engine_->Frame(kDt);
    const bool drawn = ui_->DrawIfChanged(kClear);
    const std::string file = folder_.File(Format("{0}.png", shots.size()));
    const Result<void> saved = video_->SaveScreenshot(file);
    EXPECT_TRUE(saved.ok()) << saved.error();
    if (drawn) video_->renderer().EndFrame();
    shots.push_back({name, Picture::Load(file)});
  }
  bool Click(const std::string& name) {
    const std::optional<ClickTarget> target = FindClickTarget(scene(), name);
    if (!target) return false;
    ui_->events().PointerDown(-1, target->centre);
    ui_->events().PointerUp(-1, target->centre);
    return true;
  }

  std::vector<Shot> shots;

 private:
  testing::TempFolder folder_;
  testing::TempFolder data_;
  RecordingAudio audio_;
  std::unique_ptr<Video> video_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<UISystem> ui_;
};

void ExpectSameShots(const Drawing& cheap, const Drawing& blended) {
  ASSERT_EQ(cheap.shots.size(), blended.shots.size());
  for (std::size_t i = 0; i < cheap.shots.size(); ++i) {
    EXPECT_TRUE(SamePixels(cheap.shots[i].picture, blended.shots[i].picture))
        << cheap.shots[i].name;
  }
}

// The game from the home screen through a popup, a screen change, a level list, to a board with
// a piece being dragged (its ghost showing) and dropped; a picture at each stop and in the middle
// of each fade or slide.
void PlayThroughTheGame(Drawing& d) {
  Result<GameSceneSetup> setup = LoadGameSceneSetup();
  ASSERT_TRUE(setup.ok()) << setup.error();
  const CatalogueIndex at = setup.value().firstLevel;
  const std::string packName =
      setup.value().content.game.bundleInfos[at.bundle].packInfos[at.pack].packName;
  BuildGameScene(d.engine().LoadEmptyScene(kGameSceneName), std::move(setup.value()),
                 SceneServices{.audio = &d.audio()});
  d.Frames(30);
  d.Take("home");
  ASSERT_TRUE(d.Click("settings_button"));
  d.Frames(6);
  d.Take("settings popup opening");
  d.Frames(30);
  d.Take("settings popup");
  ASSERT_TRUE(d.Click("close_button"));
  d.Frames(30);
  ASSERT_TRUE(d.Click("play_button"));
  d.Frames(8);
  d.Take("sliding to the bundles");
  d.Frames(30);
  d.Take("bundles");
  ASSERT_TRUE(d.Click(packName));
  d.Frames(40);
  d.Take("level list");
  ASSERT_TRUE(d.Click(std::to_string(at.level + 1)));
  d.Frames(40);
  d.Take("board");
  GameArea* area = d.scene().FindObjectOfType<GameArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_FALSE(area->pieces().empty());
  const Vector2 from = area->pieces().at(0).polygonContainerMarker->position();
  const Vector2 centre = area->boardContainer()->position();
  d.ui().events().PointerDown(-1, from);
  d.ui().events().PointerMove(-1, from + Vector2(0, 40));
  d.Frames(2);
  d.ui().events().PointerMove(-1, centre + Vector2(13, 7));
  d.Frames(3);
  d.Take("a piece dragged over the board");
  d.ui().events().PointerUp(-1, centre + Vector2(13, 7));
  d.Frames(4);
  d.Take("the piece dropped");
}

// A level's board: a piece lifted from the tray and dragged across the board (its ghost following),
// dropped, a hint pulsing, the pieces reset; a picture every frame, whole or as the loop draws it.
void DragAcrossTheBoard(Drawing& d, bool asShown) {
  Result<GameSceneSetup> setup = LoadGameSceneSetup();
  ASSERT_TRUE(setup.ok()) << setup.error();
  const CatalogueIndex at = setup.value().firstLevel;
  const std::string packName =
      setup.value().content.game.bundleInfos[at.bundle].packInfos[at.pack].packName;
  BuildGameScene(d.engine().LoadEmptyScene(kGameSceneName), std::move(setup.value()),
                 SceneServices{.audio = &d.audio()});
  auto shoot = [&](const std::string& name) { asShown ? d.TakeAsShown(name) : d.Take(name); };
  d.Frames(20);
  ASSERT_TRUE(d.Click("play_button"));
  d.Frames(40);
  ASSERT_TRUE(d.Click(packName));
  d.Frames(40);
  ASSERT_TRUE(d.Click(std::to_string(at.level + 1)));
  for (int i = 0; i < 8; ++i) shoot(Format("the board coming in, frame {0}", i));
  d.Frames(30);
  GameArea* area = d.scene().FindObjectOfType<GameArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_FALSE(area->pieces().empty());
  const Vector2 from = area->pieces().at(0).polygonContainerMarker->position();
  const Vector2 centre = area->boardContainer()->position();
  d.ui().events().PointerDown(-1, from);
  d.ui().events().PointerMove(-1, from + Vector2(0, 40));
  shoot("lifted");
  for (int i = 0; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24;
    d.ui().events().PointerMove(-1, from + (centre + Vector2(37, -23) - from) * t);
    shoot(Format("dragged, step {0}", i));
  }
  d.ui().events().PointerUp(-1, centre + Vector2(37, -23));
  for (int i = 0; i < 4; ++i) shoot(Format("dropped, frame {0}", i));
  ASSERT_TRUE(d.Click("hint_button"));
  for (int i = 0; i < 8; ++i) shoot(Format("hint pulsing, frame {0}", i));
  ASSERT_TRUE(d.Click("reset_button"));
  for (int i = 0; i < 6; ++i) shoot(Format("reset, frame {0}", i));
}

// Each size is a case of its own, so CTest runs them side by side: every one draws a whole path
// twice through the software rasteriser.
struct ScreenSize {
  int width = 0;
  int height = 0;
};

void PrintTo(const ScreenSize& size, std::ostream* out) {
  *out << size.width << " x " << size.height;
}

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
  return Format("{0}x{1}", info.param.width, info.param.height);
}

class DrawingPaths : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(DrawingPaths, RedrawingOnlyWhatChangedGivesTheWholeFramesPixels) {
  const auto [width, height] = GetParam();
  Drawing whole(false, width, height);
  ASSERT_TRUE(whole.ok());
  DragAcrossTheBoard(whole, false);
  Drawing parts(false, width, height);
  ASSERT_TRUE(parts.ok());
  DragAcrossTheBoard(parts, true);
  ExpectSameShots(parts, whole);
  // Most of those frames were drawn in part, and the drag did move the picture.
  EXPECT_GT(parts.ui().stats().framesDrawnInPart, 35);
  ASSERT_EQ(parts.shots.size(), 52u);
  EXPECT_FALSE(SamePixels(parts.shots[8].picture, parts.shots[20].picture));
}

TEST_P(DrawingPaths, TheGameLooksTheSameDrawnTheCheapWay) {
  const auto [width, height] = GetParam();
  Drawing blended(true, width, height);
  ASSERT_TRUE(blended.ok());
  PlayThroughTheGame(blended);
  Drawing cheap(false, width, height);
  ASSERT_TRUE(cheap.ok());
  PlayThroughTheGame(cheap);
  ExpectSameShots(cheap, blended);
  // The stops are real, different pictures.
  ASSERT_EQ(cheap.shots.size(), 9u);
  for (std::size_t i = 0; i < cheap.shots.size(); ++i) {
    EXPECT_GT(ColourCount(cheap.shots[i].picture), 20u) << cheap.shots[i].name;
    if (i > 0) {
      EXPECT_FALSE(SamePixels(cheap.shots[i].picture, cheap.shots[i - 1].picture))
          << cheap.shots[i].name << " looks like " << cheap.shots[i - 1].name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawingPaths,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{500, 700}), SizeName);

// A scene of the cases the game may not show at every size: no background (the clear colour
// shows), a first mesh that is translucent, an opaque picture faded and tinted, a picture with
// transparent texels, text, rounded rectangles with their feathered edges, a clipped list, all
// at sizes that letterbox the screen and scale it by fractions, and at one that cuts triangles.
void DrawCornerCases(Drawing& d, bool background) {
  Scene& scene = d.engine().LoadEmptyScene("cases");
  GameObject& canvas = scene.CreateObject("canvas");
  canvas.AddComponent<Canvas>();
  auto place = [&](GameObject& o, Vector2 at, Vector2 size) {
    o.rectTransform().anchorMin = {0, 0};
    o.rectTransform().anchorMax = {0, 0};
    o.rectTransform().anchoredPosition = at;
    o.rectTransform().sizeDelta = size;
  };
  Image* backImage = nullptr;
  if (background) {
    GameObject& back = scene.CreateObject("background", &canvas);
    back.rectTransform().StretchToParent();
    backImage = &back.AddComponent<Image>();
    backImage->SetColor(Color{0.3f, 0.2f, 0.25f, 1});
  } else {
    GameObject& veil = scene.CreateObject("veil", &canvas);
    place(veil, {300, 900}, {500, 300});
    veil.AddComponent<Image>().SetColor(Color{1, 1, 1, 0.4f});
  }
  TextureSource& textures = *d.ui().textures();
  const TextureHandle sunset = textures.LoadTexture("pictures/sunset.png");
  GameObject& picture = scene.CreateObject("picture", &canvas);
  place(picture, {200, 300}, {300, 300});
  picture.AddComponent<Image>().SetTexture(sunset);
  GameObject& faded = scene.CreateObject("faded", &canvas);
  place(faded, {450, 420}, {300, 300});
  faded.AddComponent<Image>().SetTexture(sunset);
  faded.AddComponent<CanvasGroup>().alpha = 0.45f;
  GameObject& tinted = scene.CreateObject("tinted", &canvas);
  place(tinted, {520, 180}, {250, 200});
  Image& tint = tinted.AddComponent<Image>();
  tint.SetTexture(sunset);
  tint.SetColor(Color{0.6f, 1, 0.8f, 1});
  // A picture with transparent and half-transparent texels, made from pixels.
  std::vector<std::uint8_t> rgba(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>((y * 64 + x) * 4)];
      p[0] = static_cast<std::uint8_t>(x * 4);
      p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = 200;
      p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x < 32 ? 255 : 128));
    }
  }
  GameObject& holes = scene.CreateObject("holes", &canvas);
  place(holes, {180, 700}, {240, 240});
  holes.AddComponent<Image>().SetTexture(textures.CreateTexture(64, 64, rgba.data()));
  // An opaque picture made from pixels, upside down over a rotated quad.
  std::vector<std::uint8_t> solid(32 * 32 * 4, 255);
  for (std::size_t i = 0; i < solid.size(); i += 4) solid[i] = static_cast<std::uint8_t>(i % 251);
  GameObject& turned = scene.CreateObject("turned", &canvas);
  place(turned, {560, 700}, {180, 120});
  turned.rectTransform().localRotation = 23;
  turned.AddComponent<Image>().SetTexture(textures.CreateTexture(32, 32, solid.data()));
  for (int i = 0; i < 3; ++i) {
    GameObject& card = scene.CreateObject("card", &canvas);
    place(card, {150.0f + 210.0f * static_cast<float>(i), 1100}, {190, 110});
    RoundedRect& rect = card.AddComponent<RoundedRect>();
    rect.SetColor(Color{0.2f + 0.3f * static_cast<float>(i), 0.5f, 0.9f, i == 2 ? 0.7f : 1.0f});
    rect.SetRadius(24);
    rect.SetShadow(i == 1);
    if (i == 0) rect.SetBorder(Color{1, 1, 1, 1}, 3);
    GameObject& label = scene.CreateObject("label", &card);
    label.rectTransform().StretchToParent();
    Text& text = label.AddComponent<Text>();
    text.SetText(Format("Card {0}", i + 1));
    text.SetFontSize(34);
    text.SetAlignment(TextAnchor::MiddleCenter);
  }
  GameObject& list = scene.CreateObject("list", &canvas);
  place(list, {360, 520}, {200, 90});
  list.AddComponent<RectMask2D>();
  GameObject& row = scene.CreateObject("row", &list);
  place(row, {60, 40}, {300, 160});
  row.AddComponent<Image>().SetColor(Color{0.1f, 0.8f, 0.3f, 1});
  d.Frames(3);
  d.Take(background ? "with a background" : "on the clear colour");
  if (!background) return;
  // The background changes: its colour, then a picture over the whole screen, then another.
  Image& back = *backImage;
  back.SetColor(Color{0.25f, 0.2f, 0.3f, 1});
  d.Frames(2);
  d.Take("another background colour");
  back.SetColor(Color::White());
  back.SetTexture(sunset);
  d.Frames(2);
  d.Take("a picture for a background");
  back.SetTexture(textures.LoadTexture("pictures/ocean.png"));
  d.Frames(2);
  d.Take("another picture for a background");
}

struct CornerCaseScreen {
  ScreenSize size;
  bool background = false;
};

void PrintTo(const CornerCaseScreen& screen, std::ostream* out) {
  PrintTo(screen.size, out);
  *out << (screen.background ? ", a background" : ", the clear colour");
}

std::string CornerCaseName(const ::testing::TestParamInfo<CornerCaseScreen>& info) {
  return Format("{0}x{1}_{2}", info.param.size.width, info.param.size.height,
                info.param.background ? "background" : "clear_colour");
}

class DrawingCornerCases : public ::testing::TestWithParam<CornerCaseScreen> {};

TEST_P(DrawingCornerCases, CornerCasesLookTheSameAtEverySize) {
  const auto [size, background] = GetParam();
  Drawing blended(true, size.width, size.height);
  ASSERT_TRUE(blended.ok());
  DrawCornerCases(blended, background);
  Drawing cheap(false, size.width, size.height);
  ASSERT_TRUE(cheap.ok());
  DrawCornerCases(cheap, background);
  ExpectSameShots(cheap, blended);
  for (const Shot& shot : cheap.shots) EXPECT_GT(ColourCount(shot.picture), 50u) << shot.name;
  for (std::size_t i = 1; i < cheap.shots.size(); ++i) {
    EXPECT_FALSE(SamePixels(cheap.shots[i].picture, cheap.shots[i - 1].picture))
        << cheap.shots[i].name;
  }
}

// Sizes that letterbox the screen and scale it by fractions, and four times the reference size,
// where triangles are cut for the rasteriser (once will do there).
INSTANTIATE_TEST_SUITE_P(
    Sizes, DrawingCornerCases,
    ::testing::Values(CornerCaseScreen{{720, 1280}, true}, CornerCaseScreen{{720, 1280}, false},
                      CornerCaseScreen{{333, 777}, true}, CornerCaseScreen{{333, 777}, false},
                      CornerCaseScreen{{901, 640}, true}, CornerCaseScreen{{901, 640}, false},
                      CornerCaseScreen{{2880, 5120}, true}),
    CornerCaseName);

}  // namespace
}  // namespace quorrel
