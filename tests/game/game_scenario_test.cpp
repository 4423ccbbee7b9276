// Drives the game manager the way the board does, over the shipped content, with no screens:
// start a level, place every piece, see the completion run once, restart and find the progress.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "framework/save_manager.h"
#include "game/game_content.h"
#include "game/game_event_manager.h"
#include "game/game_services.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {
namespace {

struct ContentFolder {
  ContentFolder() { testing::UseContentFolder(SourceDir() + "/content"); }
  ~ContentFolder() { testing::UseContentFolder(""); }
};

class ScenarioTest : public ::testing::Test {
 protected:
  GameManager& BuildScene() {
    Result<GameContent> loaded = LoadGameContent(resources::ContentFolder());
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    Scene& scene = engine.LoadEmptyScene("game");
    services = CreateGameServices(scene, std::move(loaded).value(), &audio);
    return *services.gameManager;
  }
  int CompletionSounds() const {
    return static_cast<int>(
        std::count_if(audio.voices().begin(), audio.voices().end(),
                      [](const auto& v) { return v.clip == "sounds/level_completed.wav"; }));
  }

  ScopedDataFolder data;
  ContentFolder content;
  RecordingAudio audio;  // outlives the engine: the sound service stops its voices on unload
  Engine engine;
  GameServices services;
};

TEST_F(ScenarioTest, PlayALevelRestartAndFindTheProgress) {
  GameManager& game = BuildScene();
  engine.Step(1, 1.0f / 60);  // the scene starts: the music loops
  ASSERT_FALSE(game.BundleInfos().empty());
  PackInfo& pack = *game.Pack(0, 0);
  LevelData& first = *pack.LevelDatas()[0];
  ASSERT_FALSE(game.IsPackLocked(pack));
  ASSERT_FALSE(game.IsLevelLocked(first));
  ASSERT_TRUE(game.IsLevelLocked(*pack.LevelDatas()[1]));
  std::vector<std::string> events;
  for (const std::string& id :
       {GameEventManager::LevelStartedEventId, GameEventManager::ActiveLevelCompletedEventId}) {
    services.gameEventManager->RegisterEventHandler(
        id, [&events](const std::string& eventId, const EventData&) { events.push_back(eventId); });
  }
  ASSERT_TRUE(game.StartLevel(pack, first));
  EXPECT_EQ(events, (std::vector<std::string>{"LevelStarted"}));

  // The player drops each piece first somewhere wrong, then where it belongs.
  const auto& pieces = first.PolygonDatas();
  ASSERT_GE(pieces.size(), 2u);
  game.PolygonPlacedOnBoard(0, {9, 9});
  game.PolygonRemovedFromBoard(0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    game.PolygonPlacedOnBoard(static_cast<std::int32_t>(i), pieces[i].gridBounds.position());
  }
  EXPECT_TRUE(game.IsLevelCompleteRunning());
  // A last drag while the celebration runs.
  engine.Step(30, 1.0f / 60);
  game.PolygonPlacedOnBoard(0, pieces[0].gridBounds.position());
  engine.Step(240, 1.0f / 60);

  EXPECT_EQ(CompletionSounds(), 1) << "the completion ran once";
  EXPECT_EQ(events, (std::vector<std::string>{"LevelStarted", "ActiveLevelCompleted"}));
  EXPECT_EQ(services.currencyManager->GetAmount("stars"), 1);
  EXPECT_TRUE(game.IsLevelCompleted(first));
  EXPECT_FALSE(game.IsLevelLocked(*pack.LevelDatas()[1]));
  const std::string packId = pack.packId;

  // Restart: a new scene over the same data folder.
  engine.UnloadScene();
  GameManager& again = BuildScene();
  PackInfo* restored = again.FindPack(packId);
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(again.IsLevelCompleted(*restored->LevelDatas()[0]));
  EXPECT_FALSE(again.IsLevelLocked(*restored->LevelDatas()[1]));
  EXPECT_EQ(again.GetNumCompletedLevels(*restored), 1);
  EXPECT_EQ(services.currencyManager->GetAmount("stars"), 1);
  EXPECT_TRUE(again.Model().progress().levelSaveDatas().empty())
      << "the solved level left no state behind";
}

}  // namespace
}  // namespace quorrel::testing
