// The events of a level played reach the online requests with the level, the time, the hints and
// the resets, so `quorrel-online events --by level` can count starts and finishes per level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_context.h"
#include "game/online_requests.h"
#include "tests/game/game_fixture.h"

namespace quorrel::testing {
namespace {

// Stands in for the online service and keeps each event in the order it was logged, so a test can
// compare names and parameters after the fact.
class RecordingOnlineRequests final : public OnlineRequests {
 public:
  struct Event {
    std::string name;
    DocumentFields parameters;
  };
  void LogAnalyticsEvent(const std::string& eventName, const DocumentFields& parameters) override {
    events.push_back({eventName, parameters});
  }
  // The coroutine ends at once; no image is fetched.
  Routine LoadImageFromURL(bool) override { co_return; }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Event& event : events) names.push_back(event.name);
    return names;
  }
  std::vector<Event> events;
};

using Names = std::vector<std::string>;

TEST_F(GameFixture, ALevelPlayedToTheEndLogsItsStartHintsAndCompletion) {
  RecordingOnlineRequests online;
  NewScene();
  // Set after NewScene, as the context is reached through the scene's game manager, and before
  // StartLevel, or the level_start event would be missed.
  GameContext::Of(game())->online = &online;
  engine.prefs().SetInt("TotalHints", 5);
  // One second passes before the level starts; it must not show up in the level's time.
  engine.Step(10, 0.1f);
  StartLevel("free", 1);
  const DocumentFields level{{"level_id", DocumentValue::Text("free_1")}};
  ASSERT_EQ(online.events.size(), 1u);
  EXPECT_EQ(online.events[0].name, "level_start");
  EXPECT_EQ(online.events[0].parameters, level);

  engine.Step(10, 0.1f);
  std::int32_t piece = -1;
  ASSERT_TRUE(game().TryUseHint(piece));
  // Both resets count, even though the second finds no piece on the board.
  game().ResetActiveLevel();
  game().ResetActiveLevel();
  engine.Step(15, 0.1f);
  ASSERT_TRUE(game().TryUseHint(piece));
  PlaceAllPieces();
  EXPECT_EQ(online.Names(), (Names{"level_start", "hint_used", "hint_used", "level_complete"}));
  EXPECT_EQ(online.events[1].parameters, level);
  // The time runs from the level start: 10 steps and then 15 steps of 0.1 s give 2.5 seconds.
  // Resets do not restart the clock or clear the hint count.
  EXPECT_EQ(online.events[3].parameters,
            (DocumentFields{{"level_id", DocumentValue::Text("free_1")},
                            {"seconds", DocumentValue::Float(2.5)},
                            {"hints_used", DocumentValue::Integer(2)},
                            {"resets", DocumentValue::Integer(2)}}));

  // The celebration and a repeated completion log nothing more; the next start counts afresh.
  RunLevelComplete();
  game().ActiveLevelCompleted();
  EXPECT_EQ(online.events.size(), 4u);
  StartLevel("free", 1);
  engine.Step(5, 0.1f);
  PlaceAllPieces();
  // Four events from the first play plus a start and a completion. The 5 steps since this start
  // give 0.5 seconds, so neither time nor counts carry over.
  ASSERT_EQ(online.events.size(), 6u);
  EXPECT_EQ(online.events[5].parameters.at("seconds"), DocumentValue::Float(0.5));
  EXPECT_EQ(online.events[5].parameters.at("hints_used"), DocumentValue::Integer(0));
  EXPECT_EQ(online.events[5].parameters.at("resets"), DocumentValue::Integer(0));
}

// With no hints in stock the request is refused, and only the level start may be logged.
TEST_F(GameFixture, AHintThatIsNotGivenIsNotLogged) {
  RecordingOnlineRequests online;
  NewScene();
  GameContext::Of(game())->online = &online;
  engine.prefs().SetInt("TotalHints", 0);
  StartLevel("free", 1);
  std::int32_t piece = -1;
  EXPECT_FALSE(game().TryUseHint(piece));
  EXPECT_EQ(online.Names(), Names{"level_start"});
}

}  // namespace
}  // namespace quorrel::testing
