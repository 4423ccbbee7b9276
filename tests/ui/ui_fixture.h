#pragma once
// The game's interface in a headless scene: the services over a small catalogue held in memory
// (three bundles), the screens, the top bar and the popups as the game builds them, a recording
// renderer, a temporary data folder and a log capture. Frames are stepped with a fixed delta.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_query.h"
#include "game/game_manager.h"
#include "game/game_services.h"
#include "platform/log.h"
#include "platform/null/recording_audio.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"
#include "ui/game_ui.h"
#include "ui/popup_manager.h"
#include "ui/screen_manager.h"

namespace quorrel::testing {

struct PackSpec {
  std::string id;
  std::string name;
  int levels = 3;
  PackUnlockType unlock = PackUnlockType::None;
  int amount = 0;
};
struct BundleSpec {
  std::string name;
  std::vector<PackSpec> packs;
};

// A 2 × 2 level of two pieces.
std::string TwoPieceLevel();

// Alpha: a1 (20 levels), a2 (5 stars), a3 (500 coins); Beta: b1 (60 levels), b2; Gamma: g1.
std::vector<BundleSpec> DefaultCatalogue();

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(std::vector<BundleSpec> catalogue = DefaultCatalogue());

  GameManager& game() { return *services.gameManager; }
  // The progress behind the game manager, for a test to set up or read.
  Progress& progress() { return game().Model().progress(); }
  // Records the levels of a pack up to `levelIndex` as completed, as solving that level does.
  void CompleteUpTo(const std::string& packId, std::int32_t levelIndex) {
    progress().SetLevelComplete(LevelData(MakeTextResource(packId, ""), packId, levelIndex));
  }
  ScreenManager& screens() { return *ui.screenManager; }
  PopupManager& popups() { return *ui.popupManager; }
  PackInfo& Pack(const std::string& id) { return *game().FindPack(id); }

  void Seconds(float seconds) { scene.Step(static_cast<int>(seconds * 60 + 0.5f), 1.0f / 60); }
  // Presses and releases the pointer on a control found as the click command finds it; false
  // when nothing matches.
  bool Click(const std::string& nameOrText);
  std::string TextAt(const std::string& path);
  int Count(LogLevel level, const std::string& text);

  ScopedDataFolder dataFolder;
  UIScene scene;
  RecordingAudio audio;
  ScopedLogCapture capture;
  GameServices services;
  GameUi ui;
  // The bundles and packs announced, in order (recorded from before the interface is built).
  std::vector<std::string> bundlesSelected;
  std::vector<std::string> packsSelected;
};

}  // namespace quorrel::testing
