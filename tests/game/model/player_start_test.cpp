// Where a player picks up: the first level's guide (for whom, until when, kept in the save) and
// the level Continue opens.
#include "game/model/player_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/game_model.h"
#include "platform/json_value.h"
#include "tests/game/model/column_packs.h"

namespace quorrel {
namespace {

using testing::MakeColumnsPack;

// Two bundles: "first" (packs a, b) and "second" (pack c).
std::vector<BundleInfo> Catalogue() {
  std::vector<BundleInfo> bundles(2);
  bundles[0].packInfos.push_back(MakeColumnsPack("a", 3));
  bundles[0].packInfos.push_back(MakeColumnsPack("b", 3));
  bundles[1].packInfos.push_back(MakeColumnsPack("c", 2));
  return bundles;
}

// Goes through JSON text rather than copying the object, so a test sees just what a save file
// would carry over. Text that failed to parse would load as an empty value, and the expectations
// on the copy would then fail.
Progress Reloaded(const Progress& progress) {
  Progress loaded;
  loaded.Load(ParseJson(ConvertToJsonString(progress.Save())).ValueOr({}));
  return loaded;
}

// Each test gets a fresh catalogue and model. Level and Pack hand out references into the bundles
// member, so tests can compare addresses with what the code under test returns, and an edit made
// through them changes the catalogue it is given.
class PlayerStartTest : public ::testing::Test {
 protected:
  // The index is not range checked: packs a and b take 0 to 2, pack c takes 0 and 1. An unknown
  // pack id throws, which fails the test instead of giving it a wrong level.
  LevelData& Level(const std::string& pack, int index) {
    for (BundleInfo& bundle : bundles) {
      for (PackInfo& p : bundle.packInfos) {
        if (p.packId == pack) return *p.LevelDatas()[static_cast<std::size_t>(index)];
      }
    }
    throw std::logic_error("no pack " + pack);
  }
  PackInfo& Pack(const std::string& id) {
    for (BundleInfo& bundle : bundles) {
      for (PackInfo& p : bundle.packInfos) {
        if (p.packId == id) return p;
      }
    }
    throw std::logic_error("no pack " + id);
  }

  // Declared before the model, so it is built first and destroyed last; levels the model was
  // started with outlive it.
  std::vector<BundleInfo> bundles = Catalogue();
  GameModel model;
};

TEST_F(PlayerStartTest, TheGuideShowsOnANewPlayersFirstLevelOnly) {
  struct Case {
    const char* name;
    const char* pack;
    int level;
    bool completedSomething, dropMade, placedHere;
    bool due;
  };
  // The first row is the one case where the guide is due. Each later row changes a single thing
  // from it, either the level or one sign of earlier play, so a failing row points at the
  // condition that broke.
  const Case cases[] = {
      {"the first level of the first pack", "a", 0, false, false, false, true},
      {"the first pack's second level", "a", 1, false, false, false, false},
      {"another pack's first level", "b", 0, false, false, false, false},
      {"another bundle's first level", "c", 0, false, false, false, false},
      {"a level completed somewhere", "a", 0, true, false, false, false},
      {"a piece was dropped once", "a", 0, false, true, false, false},
      {"a save from before the drop was kept, with a piece on the level", "a", 0, false, false,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Progress progress;
    if (c.completedSomething) progress.SetLevelComplete(Level("c", 0));
    if (c.dropMade) progress.MarkFirstDrop();
    LevelData& level = Level(c.pack, c.level);
    LevelSaveData state(level);
    // Progress has no drop recorded in this case, so the piece in the level's own state is all
    // that can end the guide.
    if (c.placedHere) state.placedPositions[1] = {1, 0};
    EXPECT_EQ(IsFirstLevelGuideDue(progress, bundles, level, &state), c.due);
  }
  // With no bundles there is no first level to match, so even a new player gets no guide; the
  // level state may be null.
  std::vector<BundleInfo> none;
  EXPECT_FALSE(IsFirstLevelGuideDue(Progress{}, none, Level("a", 0), nullptr));
}

TEST_F(PlayerStartTest, TheFirstPlacementEverEndsTheGuideOnceAndTheSaveKeepsIt) {
  int signalled = 0;
  Connection counting = model.firstDropMade.Connect([&] { ++signalled; });
  ASSERT_TRUE(model.StartLevel(Pack("a"), Level("a", 0)));
  LevelSession& session = model.session();
  // A piece let go off the board goes back to the tray: no drop on the board yet.
  session.PolygonRemovedFromBoard(0);
  EXPECT_FALSE(model.progress().firstDropMade());
  EXPECT_TRUE(IsFirstLevelGuideDue(model.progress(), bundles, Level("a", 0), session.State()));

  // The first placement sets the flag and signals. Taking the piece back and placing another must
  // not signal again, hence a count of 1 after two placements.
  session.PolygonPlacedOnBoard(2, {0, 0});
  EXPECT_TRUE(model.progress().firstDropMade());
  session.PolygonRemovedFromBoard(2);
  session.PolygonPlacedOnBoard(0, {0, 0});
  EXPECT_EQ(signalled, 1);

  // Even with the level's pieces all back in the tray, and after a restart.
  const Progress loaded = Reloaded(model.progress());
  EXPECT_TRUE(loaded.firstDropMade());
  // A null state leaves only the saved flag to decide, so this proves that the flag itself
  // survived the reload.
  EXPECT_FALSE(IsFirstLevelGuideDue(loaded, bundles, Level("a", 0), nullptr));
}

TEST_F(PlayerStartTest, ContinueFindsTheLevelLastStartedWhileTheCatalogueHasIt) {
  EXPECT_FALSE(FindLastPlayed(model.progress(), bundles));  // a new player

  // Two starts in different bundles show that the later one wins: the target is bundle 1, level
  // index 1 of pack c.
  ASSERT_TRUE(model.StartLevel(Pack("a"), Level("a", 1)));
  ASSERT_TRUE(model.StartLevel(Pack("c"), Level("c", 1)));
  const Progress loaded = Reloaded(model.progress());
  const std::optional<ContinueTarget> target = FindLastPlayed(loaded, bundles);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->bundleIndex, 1);
  // Compared by address: the target has to point into the catalogue passed in, not at copies.
  EXPECT_EQ(target->pack, &Pack("c"));
  EXPECT_EQ(target->level, &Level("c", 1));

  // The pack lost its second level, or left the catalogue.
  Pack("c").levelFiles.pop_back();
  EXPECT_FALSE(FindLastPlayed(loaded, bundles));
  // Must come last, since Pack("c") throws once the id has changed.
  Pack("c").packId = "gone";
  EXPECT_FALSE(FindLastPlayed(loaded, bundles));
}

TEST_F(PlayerStartTest, NewMembersFollowTheSectionsOwnAndAnOlderSaveLoadsWithout) {
  ASSERT_TRUE(model.StartLevel(Pack("b"), Level("b", 2)));
  model.session().PolygonPlacedOnBoard(0, {0, 0});
  std::vector<std::string> keys;
  // Keys are gathered in the order Save yields them, so the comparison below pins their order as
  // well as their names.
  for (const auto& [key, value] : model.progress().Save()) keys.push_back(key);
  const std::vector<std::string> expected{
      "unlocked_packs",    "last_completed",       "level_save_datas", "num_levels_till_ad",
      "last_ad_timestamp", "num_levels_completed", "last_played",      "first_drop_made"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(ConvertToJsonString(*model.progress().Save().Find("last_played")),
            R"({"pack_id":"b","level_index":2})");

  // A section written before either member existed, and one whose members are not what they
  // should be.
  for (const char* old : {R"({"unlocked_packs":[],"last_completed":[{"pack_id":"a",)"
                          R"("last_completed_level":0}],"num_levels_till_ad":3})",
                          R"({"last_played":"a_1","first_drop_made":1})",
                          R"({"last_played":{"pack_id":"","level_index":1}})"}) {
    SCOPED_TRACE(old);
    Progress progress;
    progress.Load(ParseJson(old).ValueOr({}));
    // A string in place of the object and a number in place of the flag count as absent, and so
    // does an empty pack id, even beside a usable index of 1.
    EXPECT_FALSE(progress.lastPlayed());
    EXPECT_FALSE(progress.firstDropMade());
  }
  // An index too large for a 32-bit int is capped on loading, not dropped: the record stays, but
  // no level stands at that index, so there is nothing to continue.
  Progress far;
  far.Load(ParseJson(R"({"last_played":{"pack_id":"a","level_index":99999999999}})").ValueOr({}));
  ASSERT_TRUE(far.lastPlayed());
  EXPECT_EQ(far.lastPlayed()->levelIndex, Progress::kMaxSavedLevelIndex);
  EXPECT_FALSE(FindLastPlayed(far, bundles));
}

}  // namespace
}  // namespace quorrel
