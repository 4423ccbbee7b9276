// The player's document, the top five shown in the leaderboard's fields, UpdateData and the star
// total pushed after a completion.

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "game/game_event_manager.h"
#include "store_schema/game_schema.h"
#include "tests/online/online_fixture.h"

namespace quorrel {
namespace {

using testing::Backend;
using testing::OnlineTest;

DocumentFields User(const std::string& name, std::int64_t stars) {
  return {{"userName", DocumentValue::Text(name)}, {"totalStars", DocumentValue::Integer(stars)}};
}

class Leaderboard : public OnlineTest {
 protected:
  struct Panel {
    std::vector<Text*> names, stars;
    Button* button = nullptr;
  };
  Panel MakePanel() {
    Panel panel;
    for (int i = 0; i < 5; ++i) {
      panel.names.push_back(&scene->CreateObject("name").AddComponent<Text>());
      panel.stars.push_back(&scene->CreateObject("stars").AddComponent<Text>());
    }
    panel.button = &scene->CreateObject("leaderboard_button").AddComponent<Button>();
    // The button starts disabled so that a test can tell whether the manager enabled it.
    panel.button->SetInteractable(false);
    return panel;
  }
  // The fields are assigned in Make's callback, which runs while the object is still inactive, so
  // the manager finds them in place when it wakes.
  CloudDataManager& MakeWith(Panel& panel) {
    return Make([&](CloudDataManager& m) {
      m.nameFields = panel.names;
      m.starFields = panel.stars;
      m.lB_Btn = panel.button;
    });
  }
};

TEST_P(Leaderboard, TheFirstRunMakesTheDocumentAndLaterRunsOnlyReadIt) {
  CloudDataManager& first = Make();
  Frames(6);
  EXPECT_EQ(Get("users", first.userID()).fields, User("Guest", 0));
  EXPECT_EQ(first._userName(), "Guest");
  EXPECT_EQ(first._totalStars(), 0);
  EXPECT_TRUE(Called("Write users/"));
  EXPECT_TRUE(first.profileReady());

  Put("users", first.userID(), User("Ada", 7));
  // The first manager's calls, its Write among them, are cleared so that the checks below see only
  // what follows the second start.
  store->calls().clear();
  CloudDataManager& later = Make();
  Frames(6);
  EXPECT_FALSE(Called("Write users/"));
  EXPECT_EQ(later._userName(), "Ada");
  EXPECT_EQ(later._totalStars(), 7);
  // The chain: the profile, the top five and the promotions, each read once.
  EXPECT_TRUE(Called("QueryTop users totalStars 5"));
  EXPECT_TRUE(Called("ReadAll native_ads_data"));
}

TEST_P(Leaderboard, AFailedCreationStillRunsTheThreeReads) {
  // Only Write fails in this store; reads and queries still reach the engine, so the rest of the
  // start can be observed.
  store->failWrites_ = true;
  CloudDataManager& manager = Make();
  Frames(6);
  EXPECT_TRUE(Mentions(LogLevel::Error, "the disk is full"));
  EXPECT_TRUE(Called("QueryTop users totalStars 5"));
  EXPECT_TRUE(Called("ReadAll native_ads_data"));
  EXPECT_TRUE(manager.user_names().empty()) << "no document was made";
  // Count compares the whole log line, while Mentions above accepts a fragment.
  EXPECT_EQ(Count(LogLevel::Info, "Document does not exist."), 1);
}

TEST_P(Leaderboard, TheTopFiveArriveBestFirstInTheFields) {
  // The ids run in a different order from the star counts, so a result sorted by id or by
  // insertion would fail.
  Put("users", "a", User("Ada", 3));
  Put("users", "b", User("Bo", 12));
  Put("users", "c", User("Cy", 7));
  Panel panel = MakePanel();
  CloudDataManager& manager = MakeWith(panel);
  Frames(6);
  // The player's new document (0 stars) is the fourth.
  EXPECT_EQ(manager.user_names(), (std::vector<std::string>{"Bo", "Cy", "Ada", "Guest"}));
  EXPECT_EQ(manager.gold_stars(), (std::vector<std::int32_t>{12, 7, 3, 0}));
  EXPECT_EQ(panel.names[0]->text(), "Bo");
  EXPECT_EQ(panel.stars[0]->text(), "12");
  EXPECT_EQ(panel.names[3]->text(), "Guest");
  // Four documents fill four rows, and the fifth shows a dash.
  EXPECT_EQ(panel.names[4]->text(), "-");
  EXPECT_TRUE(panel.button->interactable());
}

// The name is missing in the first document and a number in the third, giving "Guest" and "42".
// Star totals outside 32 bits are held at the nearest limit. The second name loses its escape and
// newline characters, then is cut to 20 characters, "Mallory[31mwith a ve", and an ellipsis. The
// player's own document, with 0 stars, takes third place.
TEST_P(Leaderboard, OddDocumentsAreShownCleaned) {
  Put("users", "a", {{"totalStars", DocumentValue::Integer(9'000'000'000)}});
  Put("users", "b", User("Mallory\x1b[31m\nwith a very long name indeed", 50));
  Put("users", "c",
      {{"userName", DocumentValue::Integer(42)}, {"totalStars", DocumentValue::Float(-1e12)}});
  CloudDataManager& manager = Make();
  Frames(6);
  ASSERT_EQ(manager.user_names().size(), 4u);
  EXPECT_EQ(manager.user_names()[0], "Guest");
  EXPECT_EQ(manager.gold_stars()[0], 2147483647);
  EXPECT_EQ(manager.user_names()[1], "Mallory[31mwith a ve\xE2\x80\xA6");
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // literal.
  EXPECT_EQ(manager.gold_stars().back(), -2147483647 - 1);
  EXPECT_EQ(manager.user_names().back(), "42");
}

TEST_P(Leaderboard, AFailedQueryLeavesTheButtonAsTheSceneSetIt) {
  Panel panel = MakePanel();
  ASSERT_TRUE(store->engine().Write("users", "x", User("X", 1)).ok());
  // A name the store refuses makes every query of it fail.
  engine.prefs().SetString(kDeviceIdKey, std::string("bad\0id", 6));
  MakeWith(panel);
  Frames(6);
  EXPECT_TRUE(Mentions(LogLevel::Error, "Error fetching document: "));
  EXPECT_FALSE(Called("QueryTop"));
  EXPECT_FALSE(panel.button->interactable());
}

TEST_P(Leaderboard, UpdateDataSetsOneFieldAndSaysSo) {
  CloudDataManager& manager = Make();
  Frames(6);
  manager.UpdateData("totalStars", 12);
  manager.UpdateData("userName", std::string("Zed"));
  Frames(2);
  // Both fields hold their new values, so an update of one leaves the other as it was.
  EXPECT_EQ(Get("users", manager.userID()).fields, User("Zed", 12));
  // The kind is checked as well, since the total must stay an integer.
  EXPECT_EQ(Get("users", manager.userID()).Field("totalStars").kind(),
            DocumentValue::Kind::Integer);
  EXPECT_EQ(Count(LogLevel::Info, "Updated Counter"), 2);
}

// On a shared server a device may only read and write its share of the game's schema; every call
// the game makes through a whole start, a few events and updates stays within it.
TEST_P(Leaderboard, EveryStoreCallStaysWithinTheDevicesShareOfTheSchema) {
  Panel panel = MakePanel();
  CloudDataManager& manager = MakeWith(panel);
  Frames(6);
  manager.LogAnalyticsEvent("level_btn");
  manager.UpdateData("totalStars", 3);
  Frames(4);
  const DocumentSchema& schema = GameStoreSchema();
  // A collection absent from the schema gets no access, so a call to it fails the check below.
  const auto share = [&](const std::string& collection) {
    for (const CollectionSchema& c : schema.collections)
      if (c.name == collection) return c.device;
    return kNoAccess;
  };
  std::set<std::string> kinds;
  for (const std::string& call : store->calls()) {
    // This entry names no collection and would not split below.
    if (call == "CheckDependencies") continue;
    const std::size_t space = call.find(' ');
    const std::string kind = call.substr(0, space);
    // The collection ends at a slash or a space, whichever comes first. In "Read users/a" the
    // space is at 4 and the slash at 10, so 5 characters from position 5 give "users"; in
    // "QueryTop users totalStars 5" the second space ends it.
    const std::string collection =
        call.substr(space + 1, call.find_first_of("/ ", space + 1) - space - 1);
    const CollectionAccess allowed = share(collection);
    // An Update needs both rights, a Write only the right to write, and the other kinds only the
    // right to read.
    const bool reads = kind != "Write", writes = kind == "Write" || kind == "Update";
    EXPECT_TRUE((!reads || allowed.read) && (!writes || allowed.write)) << call;
    kinds.insert(kind + " " + collection);
  }
  // The set folds repeats together and must match exactly, so a new kind of call fails here until
  // it is listed, and one that is no longer made fails too.
  EXPECT_EQ(kinds, (std::set<std::string>{"Read remote_data", "Read users", "Write users",
                                          "QueryTop users", "ReadAll native_ads_data",
                                          "Write analytics_events", "Update users"}));
}

// The id is read back character for character, an update reaches the same document, and the
// collection still holds exactly one, so the quotes and the semicolons had no effect as SQL.
TEST_P(Leaderboard, AnIdWithQuotesAndSqlIsPlainData) {
  engine.prefs().SetString(kDeviceIdKey, "o'brien\"; DROP TABLE documents; --");
  CloudDataManager& manager = Make();
  Frames(6);
  EXPECT_EQ(Get("users", "o'brien\"; DROP TABLE documents; --").fields, User("Guest", 0));
  manager.UpdateData("totalStars", 5);
  Frames(2);
  EXPECT_EQ(Get("users", manager.userID()).Field("totalStars").integer(), 5);
  EXPECT_EQ(store->engine().ReadAll("users").value().size(), 1u);
  EXPECT_EQ(manager._userName(), "Guest");
}

class StarPush : public OnlineTest {
 protected:
  // The base constructor has already made the scene, and these services are added before a test
  // calls Make, so they exist when the manager wakes.
  StarPush() {
    GameObject& services = scene->CreateObject("services");
    events = &services.AddComponent<GameEventManager>();
    currencies = &services.AddComponent<CurrencyManager>(
        std::vector<CurrencyInfo>{CurrencyInfo{"stars", 0, {}}});
  }
  // The argument is the total to reach, not the gain: with 1 star held, Complete(3) gives 2 and a
  // second Complete(1) gives 0. The stars are given before the event is sent, so a listener reads
  // the new total. The frames let the store's answers arrive.
  void Complete(std::int32_t stars) {
    currencies->Give("stars", stars - currencies->GetAmount("stars"));
    events->SendEvent(GameEventManager::ActiveLevelCompletedEventId, {});
    Frames(3);
  }
  GameEventManager* events = nullptr;
  CurrencyManager* currencies = nullptr;
};

TEST_P(StarPush, TheTotalFollowsCompletionsOncePerChange) {
  CloudDataManager& manager = Make();
  Frames(6);
  // Calls made during the start are dropped so that the count below covers the completions alone.
  store->calls().clear();
  Complete(1);
  EXPECT_EQ(Get("users", manager.userID()).Field("totalStars").integer(), 1);
  EXPECT_EQ(manager.gold_stars(), std::vector<std::int32_t>{1}) << "the leaderboard follows";
  // A replay earns nothing: nothing to push.
  Complete(1);
  Complete(3);
  int updates = 0;
  // The comparison is true when the call begins with "Update" and adds 1. The totals go 0 to 1, 1
  // to 1, 1 to 3, which makes two changes.
  for (const std::string& call : store->calls()) updates += call.rfind("Update", 0) == 0;
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(Get("users", manager.userID()).Field("totalStars").integer(), 3);
}

TEST_P(StarPush, ACompletionBeforeTheDocumentIsKnownIsPushedOnceItIs) {
  CloudDataManager& manager = Make();
  // Complete steps three frames, whereas the other tests step six before they rely on the start
  // being done. The push must then happen in the later frames without a second completion event.
  Complete(2);  // the chain has not finished yet
  Frames(8);
  EXPECT_EQ(Get("users", manager.userID()).Field("totalStars").integer(), 2);
  EXPECT_EQ(manager._totalStars(), 2);
}

// Each test runs once per engine, with BackendName supplying the suffix "Memory" or "Sqlite".
INSTANTIATE_TEST_SUITE_P(Engines, Leaderboard, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         testing::BackendName);
INSTANTIATE_TEST_SUITE_P(Engines, StarPush, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         testing::BackendName);

}  // namespace
}  // namespace quorrel
