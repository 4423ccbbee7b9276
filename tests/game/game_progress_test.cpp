/*
 * Checks the player's progress from the rules down to the bytes saved: which levels and packs are
 * locked, what a coin pack costs, how completions are counted, and how the save is written and
 * read back. Settings go into configure before NewScene builds the scene; the test then acts
 * through game(), progress() and currencies(), which share that scene's state. Tests with a
 * hand-written save unload the scene first, write the text with the default key and then call
 * Restart. That order matters because unloading saves, so a text written earlier would be
 * replaced.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/encrypt_decrypt.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/json.h"
#include "tests/game/game_fixture.h"

namespace quorrel::testing {
namespace {

// A level is open when its index is at most the last completed index plus one, and a pack without
// an entry acts as if that index were -1. With 3 completed, index 4 is open and 5 is locked. The
// unlock switch lifts the lock in development builds only, hence !kDevelopmentBuild as the
// expected answer.
TEST_F(GameFixture, LevelLocksFollowTheLastCompletedLevel) {
  struct Case {
    // Empty means the pack gets no entry at all, which differs from 0, where the first level is
    // already done.
    std::optional<int> lastCompleted;
    int index;
    bool unlockAllLevels;
    bool locked;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 0, false, false},  // the first level of a pack never played is open
      {std::nullopt, 1, false, true},
      {std::nullopt, 1, true, !kDevelopmentBuild},
      {0, 1, false, false},
      {0, 2, false, true},
      {3, 4, false, false},  // open: 0 … entry + 1
      {3, 5, false, true},
      {3, 2, false, false},
      {3, 9, true, !kDevelopmentBuild},
  };
  for (const Case& c : cases) {
    configure = [&](GameManagerSettings& s) { s.unlockAllLevels = c.unlockAllLevels; };
    NewScene();
    if (c.lastCompleted) CompleteUpTo("free", *c.lastCompleted);
    // The level is built by hand rather than taken from the pack, so indexes past the pack's three
    // levels, such as 4, 5 and 9, can be asked about too.
    LevelData level(MakeTextResource("x", ""), "free", c.index);
    EXPECT_EQ(game().IsLevelLocked(level), c.locked)
        << "last " << c.lastCompleted.value_or(-1) << " index " << c.index << " switch "
        << c.unlockAllLevels;
    // Completed is stricter than open: with 3 completed, index 4 is open but not completed. The
    // switch has no say here, so index 9 stays uncompleted even where it is unlocked. An empty
    // lastCompleted short-circuits to false before it is dereferenced.
    EXPECT_EQ(game().IsLevelCompleted(level), c.lastCompleted && c.index <= *c.lastCompleted);
  }
}

// Each kind of pack has its own key: the free pack needs nothing, the coin pack needs a recorded
// purchase, and the star pack needs a balance of at least 5 stars. The rows with 4, 5 and 6 stars
// pin that threshold as inclusive.
TEST_F(GameFixture, PackLocksByKind) {
  struct Case {
    std::string pack;
    int coins;
    int stars;
    bool bought;
    bool unlockAllPacks;
    bool locked;
  };
  const std::vector<Case> cases = {
      {"free", 0, 0, false, false, false},
      {"coin_pack", 1000, 1000, false, false, true},  // neither coins nor stars open it unpaid
      {"coin_pack", 0, 0, true, false, false},
      {"coin_pack", 0, 0, false, true, !kDevelopmentBuild},
      {"star_pack", 0, 4, false, false, true},
      {"star_pack", 0, 5, false, false, false},
      {"star_pack", 0, 6, false, false, false},
      {"star_pack", 0, 0, false, true, !kDevelopmentBuild},
  };
  for (const Case& c : cases) {
    configure = [&](GameManagerSettings& s) { s.unlockAllPacks = c.unlockAllPacks; };
    NewScene();
    currencies().Give("coins", c.coins);
    currencies().Give("stars", c.stars);
    // The purchase is recorded directly without spending anything, so the row with 0 coins shows
    // that the record alone opens the pack.
    if (c.bought) progress().UnlockPack(c.pack);
    EXPECT_EQ(game().IsPackLocked(Pack(c.pack)), c.locked)
        << c.pack << " coins " << c.coins << " stars " << c.stars << " bought " << c.bought;
  }
}

// The price is 30 coins: 30 leaves 0, 45 leaves 15, and 29 is refused with the balance untouched.
TEST_F(GameFixture, BuyingACoinPackTakesTheExactPriceOnce) {
  struct Case {
    int coins;
    bool bought;
    int left;
  };
  for (const Case& c : {Case{30, true, 0}, Case{29, false, 29}, Case{45, true, 15}}) {
    NewScene();
    currencies().Give("coins", c.coins);
    EXPECT_EQ(game().TryUnlockPackWithCoins(Pack("coin_pack")), c.bought) << c.coins;
    EXPECT_EQ(currencies().GetAmount("coins"), c.left) << c.coins;
    // The lock must agree with the answer of the purchase: a refused one leaves the pack locked, a
    // paid one opens it at once.
    EXPECT_EQ(game().IsPackLocked(Pack("coin_pack")), !c.bought) << c.coins;
    // A second purchase of a bought pack charges nothing.
    EXPECT_EQ(game().TryUnlockPackWithCoins(Pack("coin_pack")), c.bought) << c.coins;
    // With 45 coins the first purchase leaves 15, too few for another, yet the second call still
    // answers true. Ownership therefore has to be decided before the price is compared with the
    // balance.
    EXPECT_EQ(currencies().GetAmount("coins"), c.left) << c.coins;
  }
}

// A pack's progress is a single number, the highest completed index, and the counts derive from
// it. Completing index 1 gives 1 + 1 = 2 completed levels, and 2 of 3 as the pack's progress,
// although index 0 was never played.
TEST_F(GameFixture, ProgressCountsAndOnlyGrows) {
  NewScene();
  EXPECT_EQ(game().GetNumCompletedLevels(Pack("free")), 0);
  EXPECT_FLOAT_EQ(game().GetPackProgress(Pack("free")), 0.0f);

  game().SetLevelComplete(Level("free", 1));
  EXPECT_EQ(game().GetNumCompletedLevels(Pack("free")), 2);
  EXPECT_FLOAT_EQ(game().GetPackProgress(Pack("free")), 2.0f / 3.0f);
  game().SetLevelComplete(Level("free", 0));  // replaying an earlier level changes nothing
  EXPECT_EQ(progress().packLastCompletedLevel().at("free"), 1);

  // Solving a far level (the level switch makes it reachable) counts everything before it.
  LevelData far(MakeTextResource("far", ""), "free", 7);
  CompleteUpTo("free", 3);
  // The stored index jumps from 3 to 7, so index 5 counts as completed without having been solved.
  game().SetLevelComplete(far);
  EXPECT_EQ(progress().packLastCompletedLevel().at("free"), 7);
  EXPECT_TRUE(game().IsLevelCompleted(LevelData(MakeTextResource("5", ""), "free", 5)));

  // With no levels, dividing completed by total would be 0 / 0, so the answer must be a plain 0
  // and not NaN.
  PackInfo empty;
  empty.packId = "empty";
  EXPECT_FLOAT_EQ(game().GetPackProgress(empty), 0.0f) << "a pack without levels shows no progress";
}

// Pins the saved layout, both member names and their order, because existing saves are read by
// these names. One pack is bought, one level completed and another left half played, so the lists
// have something to show.
TEST_F(GameFixture, SectionIsWrittenAsTabled) {
  NewScene();
  progress().UnlockPack("coin_pack");
  game().SetLevelComplete(Level("free", 0));
  StartLevel("free", 1);
  // One piece of three leaves the level unsolved, which keeps its state in the section; it also is
  // the drop that first_drop_made reports.
  game().PolygonPlacedOnBoard(2, {2, 0});
  const std::string text = ConvertToJsonString(game().Save());
  const Result<JsonNode> parsed = ParseJson(text);
  ASSERT_TRUE(parsed.ok()) << text;
  std::vector<std::string> keys;
  for (const auto& member : parsed.value().Members()) keys.push_back(member.first);
  // The keys are compared as a vector, so a changed order fails as well as a renamed, added or
  // lost member.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"unlocked_packs", "last_completed", "level_save_datas",
                                      "num_levels_till_ad", "last_ad_timestamp",
                                      "num_levels_completed", "last_played", "first_drop_made"}));
  EXPECT_EQ(parsed.value()["unlocked_packs"].ToJson(), R"(["coin_pack"])");
  EXPECT_EQ(parsed.value()["last_completed"].ToJson(),
            R"([{"pack_id":"free","last_completed_level":0}])");
  // Only free_1 has a state, since free_0 was completed without being started. The timestamp is
  // the level text's own, and it is what later tells whether the state still fits the level.
  EXPECT_EQ(
      parsed.value()["level_save_datas"].ToJson(),
      R"([{"id":"free_1","data":{"timestamp":"t-columns","placed_positions":[{"index":2,"x":2,"y":0}],)"
      R"("hints_displayed":[]}}])");
  EXPECT_EQ(parsed.value()["num_levels_till_ad"].ToJson(), "2");
  EXPECT_EQ(parsed.value()["last_played"].ToJson(), R"({"pack_id":"free","level_index":1})");
  EXPECT_EQ(parsed.value()["first_drop_made"].ToJson(), "true");
}

// What the player gains is on disk the moment it is gained, with no pause or quit to write it:
// a crash right after any of these steps loses nothing.
TEST_F(GameFixture, EverySavePointWritesTheFileAtOnce) {
  NewScene();
  // Reads the file anew on each call, so every expectation sees what has reached the disk and not
  // what the scene holds in memory.
  const auto saved = [&] { return ReadSaveFile(data.File("save.txt"), kDefaultSaveKey).document; };
  // Without this check a file left from before could satisfy the first expectation, and the test
  // would not show that giving coins creates it.
  ASSERT_FALSE(files::Exists(data.File("save.txt")));

  currencies().Give("coins", 50);
  EXPECT_EQ(saved()["currency_manager"]["amounts"]["coins"].AsInt(), 50) << "coins given";

  ASSERT_TRUE(game().TryUnlockPackWithCoins(Pack("coin_pack")));
  // 50 coins less the price of 30. Price and pack are both looked for after the one call, as a
  // save with only one of them would cost the player coins or give the pack for free.
  EXPECT_EQ(saved()["currency_manager"]["amounts"]["coins"].AsInt(), 20) << "the price";
  EXPECT_EQ(saved()["game"]["unlocked_packs"].ToJson(), R"(["coin_pack"])") << "the pack";

  StartLevel("free", 0);
  EXPECT_EQ(saved()["game"]["level_save_datas"][std::size_t{0}]["id"].AsText(), "free_0")
      << "the level started";

  PlaceAllPieces();
  RunLevelComplete();
  EXPECT_EQ(saved()["game"]["last_completed"].ToJson(),
            R"([{"pack_id":"free","last_completed_level":0}])")
      << "the completion";
  EXPECT_EQ(saved()["currency_manager"]["amounts"]["stars"].AsInt(), 1) << "its star";
  EXPECT_EQ(saved()["game"]["level_save_datas"].Count(), 0u) << "its state is gone";
}

// The full trip: play, unload the scene (which saves), build a fresh scene over the same data
// folder and find everything again; a changed level file drops its saved state.
TEST_F(GameFixture, SaveRestartLoadRestoresProgressAndDropsStaleStates) {
  NewScene();
  currencies().Give("coins", 50);
  ASSERT_TRUE(game().TryUnlockPackWithCoins(Pack("coin_pack")));
  StartLevel("free", 0);
  PlaceAllPieces();
  RunLevelComplete();
  StartLevel("free", 1);
  game().PolygonPlacedOnBoard(1, {1, 0});
  // Piece 0 goes where piece 2 belongs, so the level stays unsolved and its state must survive the
  // restart.
  game().PolygonPlacedOnBoard(0, {2, 0});
  // The game picks the piece to hint, so its choice is kept here and compared after the restart
  // instead of a fixed index.
  std::int32_t hinted = -1;
  ASSERT_TRUE(game().TryUseHint(hinted));
  StartLevel("coin_pack", 0);
  game().PolygonPlacedOnBoard(0, {0, 1});
  // These counters are taken before the restart and compared after it, so the test does not depend
  // on the fixture's settings for ads and rewards.
  const int tillAd = game().NumLevelsTillAd();
  const double adStamp = game().LastAdTimestamp();
  const int completed = game().NumLevelsCompleted();

  // The coin pack's level file changes while the game is closed.
  levels.texts["coin_pack"][0] = LevelText("t-new", 2, {{0, 0, 1, 2}, {1, 0, 1, 2}});
  Restart();

  EXPECT_TRUE(files::Exists(data.File("save.txt")));
  EXPECT_EQ(progress().unlockedPacks(), std::set<std::string>{"coin_pack"});
  EXPECT_FALSE(game().IsPackLocked(Pack("coin_pack")));
  EXPECT_EQ(currencies().GetAmount("coins"), 20);
  EXPECT_EQ(currencies().GetAmount("stars"), 1);
  EXPECT_TRUE(game().IsLevelCompleted(Level("free", 0)));
  EXPECT_FALSE(game().IsLevelLocked(Level("free", 1)));
  EXPECT_EQ(game().NumLevelsTillAd(), tillAd);
  EXPECT_DOUBLE_EQ(game().LastAdTimestamp(), adStamp);
  EXPECT_EQ(game().NumLevelsCompleted(), completed);
  // free_1 and coin_pack_0 are both still there, since loading does not compare timestamps. The
  // stale one goes only when its level is started further down.
  EXPECT_EQ(progress().levelSaveDatas().size(), 2u);

  StartLevel("free", 1);
  const LevelSaveData& resumed = *game().ActiveLevelSaveData();
  EXPECT_EQ(resumed.timestamp, "t-columns");
  // The map is ordered by piece index, so piece 0 comes first although piece 1 was placed before
  // it.
  EXPECT_EQ(resumed.placedPositions, (std::map<std::int32_t, Vector2>{{0, {2, 0}}, {1, {1, 0}}}));
  EXPECT_EQ(resumed.hintsDisplayed, std::vector<std::int32_t>{hinted});

  StartLevel("coin_pack", 0);
  EXPECT_EQ(game().ActiveLevelSaveData()->timestamp, "t-new");
  EXPECT_TRUE(game().ActiveLevelSaveData()->placedPositions.empty())
      << "the stale state was dropped";
}

TEST_F(GameFixture, CountersReadBackExactlyAndAMissingSectionStartsFresh) {
  NewScene();
  // A section written by hand: a timestamp of about 1.7e12 with a fraction, and members missing.
  const std::string section =
      R"({"game":{"num_levels_till_ad":-4,"last_ad_timestamp":1712345678901.625,"num_levels_completed":7}})";
  // Unloading writes the save, so the scene has to go before the hand-written text is put in
  // place.
  engine.UnloadScene();
  ASSERT_TRUE(files::WriteText(data.File("save.txt"), EncryptDecrypt(section, kDefaultSaveKey)));
  Restart();
  EXPECT_EQ(game().NumLevelsTillAd(), -4);
  // The fraction .625 is 5/8, which a double holds exactly at this size, so the value can be
  // required to come back without any loss.
  EXPECT_DOUBLE_EQ(game().LastAdTimestamp(), 1712345678901.625);
  EXPECT_EQ(game().NumLevelsCompleted(), 7);
  EXPECT_TRUE(progress().unlockedPacks().empty());
  EXPECT_TRUE(progress().packLastCompletedLevel().empty());
  const JsonMap saved = game().Save();
  ASSERT_TRUE(saved.Contains("last_ad_timestamp"));
  // Checks the writing side too: the number must be printed in full, as neither an exponent nor
  // rounded digits would read back as the same timestamp.
  EXPECT_EQ(ConvertToJsonString(*saved.Find("last_ad_timestamp")), "1712345678901.625");
}

// Numbers a save may hold, however it came to hold them: each is read into its range, and the
// counting that follows (a level start, a first completion with its star and coin reward) never
// overflows.
TEST_F(GameFixture, SavedNumbersAtTheLimitsAreReadIntoRangeAndCountingSaturates) {
  // One first completion is enough for a reward, so the single level solved below adds a star and
  // coins together.
  configure = [](GameManagerSettings& s) { s.numLevelsForReward = 1; };
  NewScene();
  const std::string section =
      R"({"game":{"last_completed":[{"pack_id":"free","last_completed_level":2147483647},)"
      R"({"pack_id":"coin_pack","last_completed_level":-2147483648}],)"
      R"("num_levels_till_ad":-2147483648,"last_ad_timestamp":1e300,)"
      R"("num_levels_completed":2147483647},)"
      R"("currency_manager":{"amounts":{"coins":2147483600,"stars":2147483647}}})";
  engine.UnloadScene();
  ASSERT_TRUE(files::WriteText(data.File("save.txt"), EncryptDecrypt(section, kDefaultSaveKey)));
  Restart();
  // The cap lies below the largest int because the number of completed levels is this index plus
  // one, and 2147483647 + 1 would overflow.
  EXPECT_EQ(progress().packLastCompletedLevel().at("free"), GameManager::kMaxSavedLevelIndex);
  // Dropping the entry matters: clamped to 0 it would mark the pack's first level as completed.
  EXPECT_FALSE(progress().packLastCompletedLevel().contains("coin_pack"))
      << "a negative entry is no entry";
  EXPECT_EQ(game().GetNumCompletedLevels(Pack("free")), GameManager::kMaxSavedLevelIndex + 1);
  EXPECT_EQ(game().NumLevelsTillAd(), -GameManager::kMaxCounter);
  EXPECT_EQ(game().LastAdTimestamp(), GameManager::kMaxTimestampMilliseconds);
  EXPECT_EQ(game().NumLevelsCompleted(), GameManager::kMaxCounter);
  EXPECT_EQ(currencies().GetAmount("coins"), CurrencyManager::kMaxAmount);

  StartLevel("star_pack", 0);  // a first completion: a star, and the reward of 100 coins
  // A level start takes one off this counter, so at the lower limit it has to stay where it is.
  EXPECT_EQ(game().NumLevelsTillAd(), -GameManager::kMaxCounter);
  PlaceAllPieces();
  RunLevelComplete();
  EXPECT_EQ(currencies().GetAmount("coins"), CurrencyManager::kMaxAmount);
  EXPECT_EQ(currencies().GetAmount("stars"), CurrencyManager::kMaxAmount);
  EXPECT_EQ(game().NumLevelsCompleted(), 0) << "the reward was given and the count starts again";
}

// One number no 64-bit integer holds, anywhere in the save, reads as the nearest end of its
// range with one warning; every other part of the save stands.
TEST_F(GameFixture, WholeNumbersBeyondSixtyFourBitsReadAsTheNearestEndOfTheirRange) {
  NewScene();
  // 18446744073709551616 is 2^64 and -9223372036854775809 is one below the smallest signed 64-bit
  // value. There are five such numbers: one level index, two counters, the coins and the stars.
  // The coin_pack index of 1 is ordinary and must come through unchanged.
  const std::string section =
      R"({"game":{"last_completed":[{"pack_id":"free","last_completed_level":18446744073709551616},)"
      R"({"pack_id":"coin_pack","last_completed_level":1}],)"
      R"("num_levels_till_ad":-9223372036854775809,"num_levels_completed":18446744073709551616},)"
      R"("currency_manager":{"amounts":{"coins":18446744073709551616,)"
      R"("stars":-9223372036854775809}}})";
  engine.UnloadScene();
  ASSERT_TRUE(files::WriteText(data.File("save.txt"), EncryptDecrypt(section, kDefaultSaveKey)));
  // Cleared before the restart, so that the warnings counted below are those of this load.
  capture.sink().Clear();
  Restart();
  EXPECT_EQ(progress().packLastCompletedLevel().at("free"), GameManager::kMaxSavedLevelIndex);
  EXPECT_EQ(progress().packLastCompletedLevel().at("coin_pack"), 1)
      << "the rest of the save stands";
  EXPECT_EQ(game().NumLevelsTillAd(), -GameManager::kMaxCounter);
  EXPECT_EQ(game().NumLevelsCompleted(), GameManager::kMaxCounter);
  EXPECT_EQ(currencies().GetAmount("coins"), CurrencyManager::kMaxAmount);
  // An amount's range starts at zero, so a number far below it reads as 0 and not as a negative
  // limit.
  EXPECT_EQ(currencies().GetAmount("stars"), 0);
  const std::vector<std::string> warnings = capture.sink().Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("holds 5 whole numbers beyond 64 bits"), std::string::npos)
      << warnings[0];
  EXPECT_TRUE(capture.sink().Texts(LogLevel::Error).empty()) << "the save is not unreadable";
  // Nothing may be set aside as corrupt, since the save was still usable.
  EXPECT_TRUE(files::KeptAside(data.File("save.txt"), "corrupt").empty());
}

// Saved entries that name no piece of the level, or put one off its board, must not count as
// placed pieces: with them the level would complete while pieces are still in the tray.
TEST_F(GameFixture, SavedEntriesOffTheLevelAreDroppedWithOneWarningWhenItStarts) {
  NewScene();
  const std::string id = Level("free", 1).Id();  // three 1 x 3 columns on a board of 3
  // Of nine placements only piece 0 at (0, 0) holds. Three name no piece, as indexes run from 0 to
  // 2; the others reach past the board, lie absurdly far away or sit at x 1.5, between cells.
  // Piece 2 at (0, 1) is off because a column 3 high would end at row 4. Hints 7 and -2 go as
  // well, which makes 8 + 2 = 10 dropped entries.
  const std::string section =
      R"({"game":{"level_save_datas":[{"id":")" + id +
      R"(","data":{"timestamp":"t-columns","placed_positions":[)"
      R"({"index":-1,"x":0,"y":0},{"index":3,"x":1,"y":0},{"index":2147483647,"x":0,"y":0},)"
      R"({"index":1,"x":3,"y":0},{"index":2,"x":0,"y":1},{"index":0,"x":0,"y":0},)"
      R"({"index":1,"x":1e308,"y":0},{"index":2,"x":0,"y":-1e308},{"index":1,"x":1.5,"y":0}],)"
      R"("hints_displayed":[7,-2,1]}}]}})";
  engine.UnloadScene();
  ASSERT_TRUE(files::WriteText(data.File("save.txt"), EncryptDecrypt(section, kDefaultSaveKey)));
  Restart();
  // Cleared after the restart this time, because the entries are checked when the level starts,
  // not when the save is loaded.
  capture.sink().Clear();
  StartLevel("free", 1);
  const LevelSaveData& state = *game().ActiveLevelSaveData();
  EXPECT_EQ(state.placedPositions, (std::map<std::int32_t, Vector2>{{0, {0, 0}}}));
  EXPECT_EQ(state.hintsDisplayed, std::vector<std::int32_t>{1});
  EXPECT_EQ(
      capture.sink().Texts(LogLevel::Warning),
      std::vector<std::string>{"[GameManager] StartLevel | Dropped 10 saved entries of level " +
                               id + " that name no piece of it or lie off its board"});
  // Pieces 0 and 1 are now on the board. Had a bad entry for piece 2 been kept, this drop would
  // have completed the level.
  game().PolygonPlacedOnBoard(1, {1, 0});
  RunLevelComplete();
  EXPECT_FALSE(game().IsLevelCompleted(Level("free", 1))) << "one piece is still in the tray";
  game().PolygonPlacedOnBoard(2, {2, 0});
  RunLevelComplete();
  EXPECT_TRUE(game().IsLevelCompleted(Level("free", 1)));
}

}  // namespace
}  // namespace quorrel::testing
