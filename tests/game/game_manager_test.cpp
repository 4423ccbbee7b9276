#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/game_event_manager.h"
#include "platform/json_value.h"
#include "tests/game/game_fixture.h"

namespace quorrel::testing {
namespace {

using Texts = std::vector<std::string>;

TEST_F(GameFixture, FirstRunSeedsThreeHintsOnceAndStartsTheAdCounters) {
  const double before = NowMilliseconds();
  NewScene();
  EXPECT_EQ(Hints(), 3);
  EXPECT_EQ(engine.prefs().GetInt("Call_Once", 0), 1);
  EXPECT_EQ(hintText, "3");
  EXPECT_EQ(game().NumLevelsTillAd(), 3);
  EXPECT_GE(game().LastAdTimestamp(), before);
  EXPECT_LE(game().LastAdTimestamp(), NowMilliseconds());
  EXPECT_EQ(GameManager::Instance(), &game());

  // Only the count is emptied and Call_Once stays 1, so the restart must not seed again. DeleteAll
  // further down removes the flag too, and the three hints return.
  engine.prefs().SetInt("TotalHints", 0);
  Restart();
  EXPECT_EQ(Hints(), 0) << "the seed is given once per preference store";
  EXPECT_EQ(hintText, "0");

  engine.prefs().DeleteAll();
  Restart();
  EXPECT_EQ(Hints(), 3) << "a cleared store is seeded again";
}

TEST_F(GameFixture, StartLevelMakesItActiveAnnouncesItAndCountsDownTheAdCounter) {
  NewScene();
  StartLevel("free", 1);
  EXPECT_EQ(game().ActivePackInfo(), &Pack("free"));
  EXPECT_EQ(game().ActiveLevelData(), &Level("free", 1));
  ASSERT_NE(game().ActiveLevelSaveData(), nullptr);
  EXPECT_EQ(game().ActiveLevelSaveData()->timestamp, "t-columns");
  EXPECT_EQ(progress().levelSaveDatas().at("free_1").get(), game().ActiveLevelSaveData());
  EXPECT_EQ(screens, Texts{"game"});
  EXPECT_EQ(game().NumLevelsTillAd(), 2);

  // Starting it again resumes the same state; the counter goes below zero too.
  game().PolygonPlacedOnBoard(0, {0, 0});
  for (int i = 0; i < 3; ++i) StartLevel("free", 1);
  EXPECT_EQ(game().ActiveLevelSaveData()->placedPositions.size(), 1u);
  EXPECT_EQ(game().NumLevelsTillAd(), -1);
}

// The game screen sets the board up on "LevelStarted" from the active level and its state, so
// both must be set when the event goes out, and the event must go out before the screen change.
TEST_F(GameFixture, StartLevelAnnouncesTheActiveLevelBeforeShowingTheGameScreen) {
  NewScene();
  engine.Step(1, 0.1f);  // past the first frame: events are delivered at once
  // Copied inside the handler, because what matters is the state at the moment of the event;
  // pointers read after StartLevel returns would look right even if they were set too late.
  struct Seen {
    LevelData* level;
    LevelSaveData* state;
    std::size_t screensShown;
  };
  std::vector<Seen> seen;
  services.gameEventManager->RegisterEventHandler(
      GameEventManager::LevelStartedEventId, [&](const std::string&, const EventData& eventData) {
        EXPECT_TRUE(eventData.empty());
        seen.push_back({game().ActiveLevelData(), game().ActiveLevelSaveData(), screens.size()});
      });
  StartLevel("free", 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, &Level("free", 1));
  EXPECT_NE(seen[0].state, nullptr);
  EXPECT_EQ(seen[0].state, game().ActiveLevelSaveData());
  EXPECT_EQ(seen[0].screensShown, 0u) << "the board is set up before the screen changes";
  EXPECT_EQ(screens, Texts{"game"});
}

TEST_F(GameFixture, UnplayableLevelsAreRefusedAndTheActiveLevelStays) {
  NewScene();
  StartLevel("free", 0);
  struct Case {
    int index;
    std::string error;
  };
  for (const Case& c :
       {Case{0, "[GameManager] StartLevel | Level broken_0 cannot be played: malformed JSON: "},
        Case{1,
             "[GameManager] StartLevel | Level broken_1 cannot be played: \"grid_size\" is 0, it "
             "must be a "
             "whole number from 1 to 256"},
        Case{2,
             "[GameManager] StartLevel | Level broken_2 cannot be played: piece 1: edges cross "
             "piece 0 at "
             "their solution positions (and 2 more problems)"}}) {
    capture.sink().Clear();
    LevelData& broken = Level("broken", c.index);
    EXPECT_FALSE(game().StartLevel(Pack("broken"), broken));
    const Texts errors = capture.sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    EXPECT_EQ(game().ActiveLevelData(), &Level("free", 0));
    EXPECT_EQ(game().NumLevelsTillAd(), 2);
    EXPECT_FALSE(progress().levelSaveDatas().contains(broken.Id()));
  }
  EXPECT_EQ(screens, Texts{"game"});
}

TEST_F(GameFixture, CallsThatNeedAnActiveLevelLogAndChangeNothing) {
  NewScene();
  std::int32_t index = 7;
  EXPECT_FALSE(game().TryUseHint(index));
  EXPECT_EQ(index, -1);
  game().NextLevel();
  game().PolygonPlacedOnBoard(0, {0, 0});
  game().PolygonRemovedFromBoard(0);
  game().ResetActiveLevel();
  const Texts errors = capture.sink().Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(errors[0], "[GameManager] TryUseHint | Data is null");
  EXPECT_EQ(errors[1], "[GameManager] NextLevel | Data is null");
  EXPECT_EQ(errors[2], "[GameManager] PolygonPlacedOnBoard | Data is null");
  EXPECT_EQ(errors[4], "[GameManager] ResetActiveLevel | Data is null");
  EXPECT_EQ(Hints(), 3);
  EXPECT_TRUE(progress().levelSaveDatas().empty());
}

TEST_F(GameFixture, PlacementsReplaceRemovalsForgetAndResetKeepsHints) {
  NewScene();
  StartLevel("free", 1);
  // Kept by reference over the reset, so the checks below rely on ResetActiveLevel emptying this
  // state in place and not replacing it.
  LevelSaveData& state = *game().ActiveLevelSaveData();
  game().PolygonPlacedOnBoard(0, {2, 0});
  game().PolygonPlacedOnBoard(0, {1, 0});  // moved: replaces
  game().PolygonPlacedOnBoard(1, {0, 0});
  EXPECT_EQ(state.placedPositions.size(), 2u);
  EXPECT_EQ(state.placedPositions.at(0), Vector2(1, 0));
  game().PolygonRemovedFromBoard(1);
  game().PolygonRemovedFromBoard(2);  // from the tray: nothing to forget
  EXPECT_EQ(state.placedPositions.size(), 1u);

  std::int32_t hinted = -1;
  ASSERT_TRUE(game().TryUseHint(hinted));
  game().ResetActiveLevel();
  EXPECT_TRUE(state.placedPositions.empty());
  // A hint already paid for stays recorded, so a reset board does not make the player pay for the
  // same piece twice.
  EXPECT_EQ(state.hintsDisplayed, std::vector<std::int32_t>{hinted});
  engine.Step(40, 0.1f);
  EXPECT_TRUE(popups.empty()) << "nothing was completed";
}

TEST_F(GameFixture, LastPieceStartsCompletionOnceAndAwardsTheStar) {
  NewScene();
  audio.SetClipLength("sounds/level_completed.wav", 2.0);
  StartLevel("free", 1);
  game().PolygonPlacedOnBoard(0, {0, 0});
  game().PolygonPlacedOnBoard(1, {1, 0});
  game().PolygonRemovedFromBoard(1);
  EXPECT_FALSE(game().IsLevelCompleteRunning()) << "removing never completes";
  game().PolygonPlacedOnBoard(1, {1, 0});
  game().PolygonPlacedOnBoard(2, {2, 0});
  EXPECT_TRUE(game().IsLevelCompleteRunning());

  // The solved level is locked while the celebration runs: moving pieces again and the direct
  // call change nothing and must not start a second run.
  engine.Step(10, 0.1f);
  game().PolygonPlacedOnBoard(2, {2, 0});
  game().PolygonRemovedFromBoard(0);
  game().PolygonPlacedOnBoard(0, {0, 0});
  game().ActiveLevelCompleted();
  EXPECT_TRUE(popups.empty()) << "the popup waits for the celebration";
  RunLevelComplete();

  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].id, "level_complete");
  EXPECT_EQ(currencies().GetAmount("stars"), 1);
  EXPECT_EQ(currencies().GetAmount("coins"), 0);
  EXPECT_EQ(game().NumLevelsCompleted(), 1);
  EXPECT_TRUE(game().IsLevelCompleted(Level("free", 1)));
  EXPECT_TRUE(game().IsLevelCompleted(Level("free", 0)))
      << "progress is the highest completed index";
  EXPECT_FALSE(progress().levelSaveDatas().contains("free_1"));
  EXPECT_EQ(game().ActiveLevelData(), &Level("free", 1))
      << "the active level still names the solved one";
  ASSERT_FALSE(audio.voices().empty());
  EXPECT_EQ(audio.voices().back().clip, "sounds/level_completed.wav");
  EXPECT_EQ(audio.voices().size(), 1u);

  const PopupData& shown = popups[0].data;
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_TRUE(std::any_cast<bool>(shown[0]));
  EXPECT_FALSE(std::any_cast<bool>(shown[1]));
  EXPECT_EQ(std::any_cast<std::int32_t>(shown[2]), 0);
  EXPECT_EQ(std::any_cast<std::int32_t>(shown[3]), 1);
  EXPECT_EQ(std::any_cast<std::int32_t>(shown[4]), 10);
  EXPECT_EQ(std::any_cast<std::int32_t>(shown[5]), 100);

  // Replaying the solved level: an empty state, no star, no change to the counter.
  StartLevel("free", 1);
  EXPECT_TRUE(game().ActiveLevelSaveData()->placedPositions.empty());
  PlaceAllPieces();
  RunLevelComplete();
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_FALSE(std::any_cast<bool>(popups[1].data[0]));
  EXPECT_EQ(currencies().GetAmount("stars"), 1);
  EXPECT_EQ(game().NumLevelsCompleted(), 1);
}

// The player may leave the board while the celebration runs and start a level, another or the
// same one again: the solved level is still awarded and recorded, but its popup and the event
// that stops the board would land on the level now played (Next would skip from it).
TEST_F(GameFixture, ALevelStartedDuringTheCelebrationGetsNoPopupAndKeepsItsBoard) {
  struct Case {
    const char* name;
    int startedMeanwhile;  // level of "free" started while the celebration runs
  };
  // Every first completion reaches the coin reward: with no popup to count the coins up, the
  // counter must show them.
  configure = [](GameManagerSettings& s) {
    s.numLevelsForReward = 1;
    s.numCoinsRewarded = 40;
  };
  for (const Case& c : {Case{"another level", 2}, Case{"the same level again", 0}}) {
    SCOPED_TRACE(c.name);
    NewScene();
    coinsText = "<unset>";
    engine.Step(1, 0.1f);  // past the first frame: events are delivered at once
    popups.clear();
    int completedEvents = 0;
    services.gameEventManager->RegisterEventHandler(
        GameEventManager::ActiveLevelCompletedEventId,
        [&](const std::string&, const EventData&) { ++completedEvents; });
    StartLevel("free", 0);
    PlaceAllPieces();
    engine.Step(10, 0.1f);  // a second into the celebration
    StartLevel("free", c.startedMeanwhile);
    game().PolygonPlacedOnBoard(0, {0, 0});
    RunLevelComplete();

    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(completedEvents, 0);
    EXPECT_EQ(currencies().GetAmount("stars"), 1);
    EXPECT_EQ(currencies().GetAmount("coins"), 40);
    EXPECT_EQ(coinsText, "40");
    EXPECT_TRUE(game().IsLevelCompleted(Level("free", 0)));
    EXPECT_EQ(game().ActiveLevelData(), &Level("free", c.startedMeanwhile));
    const std::string id = Level("free", c.startedMeanwhile).Id();
    ASSERT_TRUE(progress().levelSaveDatas().contains(id)) << "the level now played keeps its state";
    EXPECT_EQ(progress().levelSaveDatas().at(id)->placedPositions.size(), 1u);

    // The level now played completes as any other.
    PlaceAllPieces();
    RunLevelComplete();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(completedEvents, 1);
  }
}

TEST_F(GameFixture, EveryNthFirstCompletionGivesCoinsWithoutWritingTheCoinText) {
  configure = [](GameManagerSettings& s) {
    s.numLevelsForReward = 2;
    s.numCoinsRewarded = 40;
  };
  NewScene();
  coinsText = "<unset>";
  // Only the second completion fills the count of two: 40 coins once, but a star each time, and a
  // final count of 1.
  for (int level = 0; level < 3; ++level) {
    StartLevel("free", level);
    PlaceAllPieces();
    RunLevelComplete();
  }
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_EQ(currencies().GetAmount("coins"), 40);
  EXPECT_EQ(currencies().GetAmount("stars"), 3);
  EXPECT_EQ(coinsText, "<unset>") << "the coin animation counts the text up";
  EXPECT_EQ(game().NumLevelsCompleted(), 1);
  // Items before / after: 0/1, then 1/2 (the reward, reset afterwards), then 0/1. The third
  // level is the pack's last.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 2}, {0, 1}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::any_cast<std::int32_t>(popups[i].data[2]), expected[i].first) << i;
    EXPECT_EQ(std::any_cast<std::int32_t>(popups[i].data[3]), expected[i].second) << i;
    EXPECT_EQ(std::any_cast<bool>(popups[i].data[1]), i == 2) << i;
  }
}

TEST_F(GameFixture, PopupActionsLeadToTheNextLevelOrBack) {
  NewScene();
  StartLevel("free", 0);
  PlaceAllPieces();
  RunLevelComplete();
  ASSERT_EQ(popups.size(), 1u);
  screens.clear();
  // Copied out of the list: popups may grow while the callback runs, and growth can move its
  // entries.
  const PopupClosedCallback close = popups[0].onClosed;

  close(false, PopupData{std::string("next_level")});
  EXPECT_EQ(game().ActiveLevelData(), &Level("free", 1));
  close(true, PopupData{std::string("back_to_level_list")});
  close(false, PopupData{std::string("back_to_bundle_list")});
  // Empty data, a value that is not a string and an unknown action are ignored: the screens list
  // holds just the three entries of the valid actions.
  close(true, PopupData{});
  close(false, PopupData{42});
  close(false, PopupData{std::string("dance")});
  EXPECT_EQ(screens, (Texts{"game", "<back>", "<back to bundles>"}));

  StartLevel("free", 2);
  screens.clear();
  game().NextLevel();  // the pack's last level: nothing happens
  EXPECT_EQ(game().ActiveLevelData(), &Level("free", 2));
  EXPECT_TRUE(screens.empty());
}

TEST_F(GameFixture, HintsSkipSolvedPiecesAndCostOneEach) {
  NewScene();
  StartLevel("free", 1);
  capture.sink().Clear();
  game().PolygonPlacedOnBoard(0, {0, 0});  // at its solution
  game().PolygonPlacedOnBoard(1, {2, 0});  // on the board, but not where it belongs
  // Piece 2 stays in the tray: a third placement would solve the level, and a solved one gives
  // no hint.
  std::vector<std::int32_t> hinted;
  for (int i = 0; i < 2; ++i) {
    std::int32_t index = -1;
    ASSERT_TRUE(game().TryUseHint(index));
    hinted.push_back(index);
  }
  std::sort(hinted.begin(), hinted.end());
  EXPECT_EQ(hinted, (std::vector<std::int32_t>{1, 2}))
      << "misplaced pieces are hinted, the solved one never";
  EXPECT_EQ(Hints(), 1);
  EXPECT_EQ(hintText, "1");

  // No candidate left: false without reading or changing the counter, and without a log line.
  prefs->reads.clear();
  std::int32_t index = 5;
  EXPECT_FALSE(game().TryUseHint(index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(prefs->reads["TotalHints"], 0);
  EXPECT_EQ(Hints(), 1);
  EXPECT_TRUE(capture.sink().Lines().empty());
}

TEST_F(GameFixture, HintedPieceIsDrawnAtRandomAmongTheCandidates) {
  NewScene();
  StartLevel("free", 1);  // three pieces, none placed
  std::set<std::int32_t> chosen;
  // Each round restores both the count and the candidates; without this the three pieces would run
  // out after three draws. With an even draw, the chance of missing a given piece in 40 rounds is
  // (2/3)^40, about 9e-8.
  for (int i = 0; i < 40; ++i) {
    engine.prefs().SetInt("TotalHints", 3);
    game().ActiveLevelSaveData()->hintsDisplayed.clear();
    std::int32_t index = -1;
    ASSERT_TRUE(game().TryUseHint(index));
    chosen.insert(index);
  }
  EXPECT_EQ(chosen, (std::set<std::int32_t>{0, 1, 2}))
      << "every candidate can be drawn, not only one end";
}

TEST_F(GameFixture, SolutionTestUsesTheTinyDistance) {
  NewScene();
  struct Case {
    Vector2 offset;
    bool candidate;
  };
  const std::vector<Case> cases = {
      {{0, 0}, false},
      {{5e-6f, 5e-6f}, false},  // squared distance 5e-11
      {{1e-5f, 1e-5f}, true},   // 2e-10
      {{0, 1}, true},
  };
  for (const Case& c : cases) {
    engine.prefs().SetInt("TotalHints", 3);
    StartLevel("free", 0);
    game().ResetActiveLevel();
    game().ActiveLevelSaveData()->hintsDisplayed = {1};  // only piece 0 is left to hint
    game().PolygonPlacedOnBoard(0, Vector2(0, 0) + c.offset);
    std::int32_t index = -1;
    EXPECT_EQ(game().TryUseHint(index), c.candidate) << c.offset.ToString();
    EXPECT_EQ(index, c.candidate ? 0 : -1);
    progress().ForgetLevelSaveData(game().ActiveLevelData()->Id());
  }
}

TEST_F(GameFixture, OutOfHintsLogsAndGivesNothing) {
  NewScene();
  engine.prefs().SetInt("TotalHints", 0);
  StartLevel("free", 0);
  capture.sink().Clear();
  std::int32_t index = 3;
  // Candidates exist here, so the empty counter is what refuses; unlike the case without
  // candidates, this one logs a line. No piece may be marked as hinted for it.
  EXPECT_FALSE(game().TryUseHint(index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(capture.sink().Lines(), (std::vector<LogLine>{{LogLevel::Info, "Out of hints.."}}));
  EXPECT_TRUE(game().ActiveLevelSaveData()->hintsDisplayed.empty());
  EXPECT_EQ(Hints(), 0);
}

TEST_F(GameFixture, RandomNumbersComeFromTheEngineSource) {
  NewScene();
  engine.random().InitState(99);
  std::vector<int> drawn;
  for (int i = 0; i < 20; ++i) drawn.push_back(game().GetRandomNumber(3, 7));
  engine.random().InitState(99);
  // The same seed must give the same sequence, which holds only if each GetRandomNumber call takes
  // one draw with the same bounds. The upper bound is exclusive: 3 to 6 for (3, 7).
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(engine.random().Range(3, 7), drawn[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](int v) { return v >= 3 && v < 7; }));
}

}  // namespace
}  // namespace quorrel::testing
