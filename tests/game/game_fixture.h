#pragma once
// A game scene for tests: the save service, the currencies, the sounds (over a recording audio
// device) and the game manager, built from a small catalogue held in memory, in a temporary data
// folder. Rebuilding the scene with `restart` keeps the save file and the preference store, as a
// restart of the game would.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/save_manager.h"
#include "game/game_manager.h"
#include "game/game_services.h"
#include "platform/log.h"
#include "platform/null/recording_audio.h"
#include "tests/common/forwarding_prefs.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {

struct Piece {
  int x, y, w, h;  // solution rectangle in grid cells
};

// A level file whose pieces are the given rectangles, each cut into two triangles.
std::string LevelText(const std::string& timestamp, int gridSize, const std::vector<Piece>& pieces);

// Counts how often each key is read, over a memory store.
class CountingPrefs : public ForwardingPrefs {
 public:
  int GetInt(std::string_view key, int defaultValue) const override {
    ++reads[std::string(key)];
    return ForwardingPrefs::GetInt(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    ++reads[std::string(key)];
    return ForwardingPrefs::GetString(key, defaultValue);
  }

  mutable std::map<std::string, int> reads;
};

struct LevelFiles {
  // Level texts by pack id; the catalogue is rebuilt from these for every scene, so a test can
  // change a level file between runs.
  std::map<std::string, std::vector<std::string>> texts;
};

class GameFixture : public ::testing::Test {
 protected:
  GameFixture();

  // Builds a fresh game scene. Without `restart` the save file is removed first.
  GameManager& NewScene(bool restart = false);
  void Restart() { NewScene(true); }
  GameManager& game() { return *services.gameManager; }
  // The progress behind the game manager, for a test to set up or read.
  Progress& progress() { return game().Model().progress(); }
  // Records the levels of a pack up to `levelIndex` as completed, as solving that level does.
  void CompleteUpTo(const std::string& packId, std::int32_t levelIndex) {
    progress().SetLevelComplete(LevelData(MakeTextResource(packId, ""), packId, levelIndex));
  }
  CurrencyManager& currencies() { return *services.currencyManager; }
  PackInfo& Pack(const std::string& id) { return *game().FindPack(id); }
  LevelData& Level(const std::string& packId, int index) {
    return *Pack(packId).LevelDatas()[index];
  }
  void StartLevel(const std::string& packId, int index) {
    ASSERT_TRUE(game().StartLevel(Pack(packId), Level(packId, index)));
  }
  // Places every piece of the active level at its solution position.
  void PlaceAllPieces();
  // Runs frames until the level-complete routine has had time to finish.
  void RunLevelComplete() { engine.Step(40, 0.1f); }
  int Hints() { return engine.prefs().GetInt("TotalHints", 0); }

  ScopedDataFolder data;
  CountingPrefs* prefs;  // owned by the engine
  RecordingAudio audio;  // outlives the engine: the sound service stops its voices on unload
  Engine engine;
  ScopedLogCapture capture;
  LevelFiles levels;
  GameServices services;
  // Adjusts the settings before each scene is built.
  std::function<void(GameManagerSettings&)> configure;
  std::string hintText;
  std::string coinsText;
  std::vector<std::string> screens;
  struct ShownPopup {
    std::string id;
    PopupData data;
    PopupClosedCallback onClosed;
  };
  std::vector<ShownPopup> popups;
};

}  // namespace quorrel::testing
