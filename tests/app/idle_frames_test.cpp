// The game's frames draw only when the picture changes: through popups, screen slides, a level
// list scrolled, a piece dragged and dropped, every frame that drew nothing would have drawn
// exactly what is on screen; and the executable presents only the frames that changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "board/game_area.h"
#include "board/polygon_object.h"
#include "engine/engine.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "tests/app/run_game.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

constexpr float kDt = 1.0f / 60;
const Color kClear{0.08f, 0.09f, 0.12f, 1};

class HeadlessGame {
 public:
  HeadlessGame() {
    testing::UseDataFolder(data_.path());
    testing::UseContentFolder(testing::SourceDir() + "/content");
    EngineOptions options;
    options.randomSeed = 5;
    engine_ = std::make_unique<Engine>(std::move(options));
    ui_ = std::make_unique<UISystem>(*engine_, &renderer_);
  }
  ~HeadlessGame() {
    engine_->UnloadScene();
    ui_.reset();
    engine_.reset();
    testing::UseDataFolder("");
    testing::UseContentFolder("");
  }
  Engine& engine() { return *engine_; }
  UISystem& ui() { return *ui_; }
  Audio& audio() { return audio_; }
  Scene& scene() { return *engine_->activeScene(); }

  // Frames as the game's loop runs them; after each, what is on screen must be what a full draw
  // of the scene gives now.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->Frame(kDt);
      if (ui_->DrawIfChanged(kClear)) {
        renderer_.EndFrame();
        ++drawn;
      } else {
        ++skipped;
      }
      RecordingRenderer truth;
      truth.BeginFrame(kClear);
      ui_->Draw(scene(), truth);
      if (renderer_.drawCalls() != truth.drawCalls()) ++stale;
    }
  }
  bool Click(const std::string& name) {
    const std::optional<ClickTarget> target = FindClickTarget(scene(), name);
    if (!target) return false;
    ui_->events().PointerDown(-1, target->centre);
    ui_->events().PointerUp(-1, target->centre);
    return true;
  }

  int drawn = 0;
  int skipped = 0;
  int stale = 0;

 private:
  testing::TempFolder data_;
  RecordingAudio audio_;
  RecordingRenderer renderer_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<UISystem> ui_;
};

TEST(IdleFrames, TheGameNeverShowsAStaleFrameAndRestsWhenNothingMoves) {
  HeadlessGame g;
  Result<GameSceneSetup> setup = LoadGameSceneSetup();
  ASSERT_TRUE(setup.ok()) << setup.error();
  const CatalogueIndex at = setup.value().firstLevel;
  const std::string packName =
      setup.value().content.game.bundleInfos[at.bundle].packInfos[at.pack].packName;
  BuildGameScene(g.engine().LoadEmptyScene(kGameSceneName), std::move(setup.value()),
                 SceneServices{.audio = &g.audio()});
  g.Frames(60);
  // Once the home screen has settled, its frames rest.
  const int drawnAtHome = g.drawn;
  g.Frames(60);
  EXPECT_EQ(g.drawn, drawnAtHome) << "the idle home screen draws";

  ASSERT_TRUE(g.Click("settings_button"));
  g.Frames(40);
  ASSERT_TRUE(g.Click("close_button"));
  g.Frames(40);
  ASSERT_TRUE(g.Click("play_button"));
  g.Frames(40);
  ASSERT_TRUE(g.Click(packName));
  g.Frames(40);
  for (int i = 0; i < 6; ++i) {
    g.ui().events().Scroll({360, 640}, {0, -1});
    g.Frames(3);
  }
  g.Frames(60);
  for (int i = 0; i < 6; ++i) {
    g.ui().events().Scroll({360, 640}, {0, 1});
    g.Frames(3);
  }
  g.Frames(60);
  // A player who has dropped a piece before: a new player's first level shows the moving guide,
  // which draws every frame it moves.
  GameManager::Instance()->Model().progress().MarkFirstDrop();
  ASSERT_TRUE(g.Click(std::to_string(at.level + 1)));
  g.Frames(60);
  const int drawnOnBoard = g.drawn;
  g.Frames(60);
  EXPECT_EQ(g.drawn, drawnOnBoard) << "the idle board draws";

  GameArea* area = g.scene().FindObjectOfType<GameArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_FALSE(area->pieces().empty());
  const Vector2 from = area->pieces().at(0).polygonContainerMarker->position();
  const Vector2 centre = area->boardContainer()->position();
  const int beforeDrag = g.drawn;
  g.ui().events().PointerDown(-1, from);
  for (int i = 1; i <= 20; ++i) {
    g.ui().events().PointerMove(-1, from + (centre - from) * (static_cast<float>(i) / 20));
    g.Frames(1);
  }
  EXPECT_GE(g.drawn - beforeDrag, 15) << "a dragged piece draws as it moves";
  g.Frames(10);  // held still
  g.ui().events().PointerUp(-1, centre);
  g.Frames(60);
  ASSERT_TRUE(g.Click("back_button"));
  g.Frames(60);

  EXPECT_EQ(g.stale, 0);
  EXPECT_GT(g.drawn, 100);
  EXPECT_GT(g.skipped, 300);
}

// The executable: an idle home screen presents a few frames, not every one, and a picture taken
// of a frame that drew nothing is the screen as it is (the frame before it, one step earlier).
TEST(IdleFrames, TheGamePresentsOnlyTheFramesThatChanged) {
  testing::TempFolder folder;
  const std::string script = folder.File("idle.txt");
  ASSERT_TRUE(
      files::WriteText(script, Format("at 2.98 screenshot {0}\nat 3 screenshot {1}\nat 3.5 quit\n",
                                      folder.File("a.png"), folder.File("b.png"))));
  const auto [status, errors] = testing::RunGame(
      {"--offscreen", "--size", "360x640", "--fixed-dt", "0.02", "--script", script, "--data-dir",
       folder.File("data"), "--content-dir", testing::SourceDir() + "/content"},
      folder.File("log.txt"));
  ASSERT_EQ(status, 0) << errors;
  const std::string& log = errors;
  int frames = 0;
  int drawn = 0;
  const std::size_t line = log.find("[App] Frames run: ");
  ASSERT_NE(line, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + line, "[App] Frames run: %d, drawn: %d", &frames, &drawn), 2);
  EXPECT_EQ(frames, 176);
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, frames / 2);
  const testing::Picture a = testing::Picture::Load(folder.File("a.png"));
  const testing::Picture b = testing::Picture::Load(folder.File("b.png"));
  ASSERT_EQ(a.width, 360);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  EXPECT_TRUE(a.rgba == b.rgba);
}

}  // namespace
}  // namespace quorrel
