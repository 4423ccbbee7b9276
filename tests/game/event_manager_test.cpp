/*
 * Sends events through a GameEventManager in an empty scene and compares what its handlers
 * recorded and what was logged. An event whose id never had a handler is dropped unchecked; any
 * other is checked against the data its id expects, then held until the first engine frame or,
 * after that frame, delivered inside SendEvent. Tests about immediate delivery therefore run one
 * frame before they send. Handlers append to one shared list of calls, so a single comparison
 * covers who was called, how often and in which order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/game_event_manager.h"
#include "platform/log.h"
#include "puzzle/bundle_info.h"
#include "puzzle/pack_info.h"

namespace quorrel {
namespace {

// These three prefixes are compared with the whole logged text once the event id is appended, so a
// change of wording or spacing in the manager's messages has to be repeated here.
const std::string kUnknownIdError =
    "[EventManager] Event Id does not exists in the data types dictionary, eventId: ";
const std::string kCountError =
    "[EventManager] Number of data items does not match number of types the event is expecting, "
    "eventId: ";
const std::string kTypeError = "[EventManager] Mismatched data type for event, eventId: ";

// Adds nothing to PackInfo. It exists to show that the type check wants the exact type: a derived
// object is refused where a PackInfo is expected.
struct DerivedPack : PackInfo {};

// Every test gets its own engine, hub and log capture, so handlers and held events do not leak
// from one test to the next.
class GameEventsTest : public ::testing::Test {
 protected:
  // The hub is a component of an object in the engine's scene and is kept by reference, so the
  // engine has to be built before this initialiser runs.
  GameEventsTest()
      : hub(engine.LoadEmptyScene().CreateObject("hub").AddComponent<GameEventManager>()) {}

  // A handler that writes "<name>:<eventId>" to the log of calls.
  EventHandler Recorder(const std::string& name) {
    // The name is copied into the handler, but the list is reached through the fixture, so a
    // recorder may only be called while the fixture lives.
    return [this, name](const std::string& eventId, const EventData&) {
      calls.push_back(name + ":" + eventId);
    };
  }

  // Returns the errors only; a test that wants no log output of any level looks at the captured
  // lines instead.
  std::vector<std::string> Errors() { return capture.sink().Texts(LogLevel::Error); }

  // Members are built in this order and destroyed in reverse: the capture is in place before the
  // engine starts and outlasts it, and the hub reference can be bound because the engine already
  // exists.
  ScopedLogCapture capture;
  Engine engine;
  GameEventManager& hub;
  std::vector<std::string> calls;
};

TEST_F(GameEventsTest, EventsWithoutAnyHandlerAreLostUncheckedBeforeAndAfterTheFirstFrame) {
  BundleInfo bundle;
  hub.SendEvent(GameEventManager::PackSelectedEventId,
                {EventArg(bundle)});  // wrong data, no handler
  hub.SendEvent("NoSuchEvent", {});
  // The handler comes after the event was sent but before the first frame. It still gets nothing,
  // because an event without a handler is not held for later ones.
  hub.RegisterEventHandler(GameEventManager::PackSelectedEventId, Recorder("late"));
  engine.Frame(0.1f);
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  engine.Frame(0.1f);
  EXPECT_TRUE(calls.empty());
  // Neither the bundle sent as a pack nor the unknown id has left a line in the log, so the
  // missing handler is noticed before the data or the id is checked.
  EXPECT_TRUE(capture.sink().Lines().empty());
}

TEST_F(GameEventsTest, EventsBeforeTheFirstFrameAreHeldAndDeliveredOnItInSendingOrder) {
  PackInfo pack;
  pack.packId = "forest";
  const PackInfo* received = nullptr;
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, Recorder("screen"));
  hub.RegisterEventHandler(GameEventManager::PackSelectedEventId,
                           [&](const std::string& eventId, const EventData& data) {
                             calls.push_back("list:" + eventId);
                             received = data.at(0).As<PackInfo>();
                           });
  hub.RegisterEventHandler(GameEventManager::ActiveLevelCompletedEventId, Recorder("board"));

  hub.SendEvent(GameEventManager::PackSelectedEventId, {EventArg(pack)});
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  hub.SendEvent(GameEventManager::ActiveLevelCompletedEventId, {});
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  EXPECT_TRUE(calls.empty());
  // The same event sent twice is held twice, so four sends give four held events.
  EXPECT_EQ(hub.HeldEventCount(), 4u);

  engine.Frame(0.1f);
  // Delivery follows the order of sending across different ids and is not grouped by id:
  // LevelStarted comes second and again last.
  EXPECT_EQ(calls, (std::vector<std::string>{"list:PackSelected", "screen:LevelStarted",
                                             "board:ActiveLevelCompleted", "screen:LevelStarted"}));
  // The handler sees the sender's own object and not a copy, even after the wait. What an event
  // refers to must therefore live until the first frame has delivered it.
  EXPECT_EQ(received, &pack);
  EXPECT_EQ(hub.HeldEventCount(), 0u);

  // From then on delivery is at once, inside SendEvent, and held events are not sent again.
  calls.clear();
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  EXPECT_EQ(calls, std::vector<std::string>{"screen:LevelStarted"});
  engine.Frame(0.1f);
  EXPECT_EQ(calls, std::vector<std::string>{"screen:LevelStarted"});
  EXPECT_TRUE(Errors().empty());
}

TEST_F(GameEventsTest, RefusesDataOfTheWrongCountOrTypeWithTheExactErrors) {
  engine.Frame(0.1f);
  // Each id needs a handler here, or its event would be dropped before any check and no error
  // would appear. That includes Custom, which has a handler but is not a known event.
  for (const std::string& id :
       {GameEventManager::PackSelectedEventId, GameEventManager::BundleSelectedEventId,
        GameEventManager::LevelStartedEventId, std::string("Custom")}) {
    hub.RegisterEventHandler(id, Recorder("h"));
  }
  PackInfo pack;
  DerivedPack derived;
  BundleInfo bundle;
  struct Case {
    std::string id;
    EventData data;
    std::string error;
  };
  // PackSelected expects one PackInfo, so two items or none are a count error, and one item of
  // another type is a type error. LevelStarted expects no data, so a single pack is already a
  // count error.
  const std::vector<Case> cases = {
      {GameEventManager::PackSelectedEventId,
       {EventArg(pack), EventArg(pack)},
       kCountError + "PackSelected"},
      {GameEventManager::PackSelectedEventId, {}, kCountError + "PackSelected"},
      {GameEventManager::PackSelectedEventId, {EventArg(bundle)}, kTypeError + "PackSelected"},
      {GameEventManager::PackSelectedEventId, {EventArg(derived)}, kTypeError + "PackSelected"},
      {GameEventManager::BundleSelectedEventId, {EventArg(pack)}, kTypeError + "BundleSelected"},
      {GameEventManager::LevelStartedEventId, {EventArg(pack)}, kCountError + "LevelStarted"},
      {"Custom", {}, kUnknownIdError + "Custom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Cleared for each case, so the comparison below finds exactly one error and it belongs to
    // this case.
    capture.sink().Clear();
    hub.SendEvent(c.id, c.data);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
    EXPECT_TRUE(calls.empty());
  }
  // Correct data reaches the same handlers, which shows that the list stayed empty because the
  // data was refused and not because nobody was listening.
  hub.SendEvent(GameEventManager::PackSelectedEventId, {EventArg(pack)});
  hub.SendEvent(GameEventManager::BundleSelectedEventId, {EventArg(bundle)});
  EXPECT_EQ(calls, (std::vector<std::string>{"h:PackSelected", "h:BundleSelected"}));
}

TEST_F(GameEventsTest, WrongDataIsRefusedWhenSentNotHeldForTheFirstFrame) {
  hub.RegisterEventHandler(GameEventManager::PackSelectedEventId, Recorder("list"));
  hub.SendEvent(GameEventManager::PackSelectedEventId, {});
  EXPECT_EQ(Errors(), std::vector<std::string>{kCountError + "PackSelected"});
  // The refused event is not queued. The error count is still 1 after the frame, so it is not
  // checked or reported a second time either.
  EXPECT_EQ(hub.HeldEventCount(), 0u);
  engine.Frame(0.1f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(GameEventsTest, HandlersAreCalledInRegistrationOrderAndOncePerRegistration) {
  engine.Frame(0.1f);
  // One handler object is registered twice with another between. Both registrations count, and
  // each keeps its own place in the order.
  const EventHandler shared = Recorder("twice");
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, Recorder("a"));
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, shared);
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, Recorder("b"));
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, shared);
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:LevelStarted", "twice:LevelStarted",
                                             "b:LevelStarted", "twice:LevelStarted"}));
}

TEST_F(GameEventsTest, AfterUnregisteringEventsAreStillCheckedAndReachNobody) {
  engine.Frame(0.1f);
  // The id names this one registration, and removal needs it together with the event id.
  const EventHandlerId id =
      hub.RegisterEventHandler(GameEventManager::PackSelectedEventId, Recorder("list"));
  hub.UnRegisterEventHandler(GameEventManager::PackSelectedEventId, id);
  hub.UnRegisterEventHandler(GameEventManager::PackSelectedEventId,
                             id);  // already gone: nothing happens
  hub.UnRegisterEventHandler("NeverRegistered", id);
  PackInfo pack;
  hub.SendEvent(GameEventManager::PackSelectedEventId, {EventArg(pack)});
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Errors().empty());
  // Unlike an id that never had a handler, this one is still checked after its last handler has
  // gone, so the missing pack is reported.
  hub.SendEvent(GameEventManager::PackSelectedEventId, {});
  EXPECT_EQ(Errors(), std::vector<std::string>{kCountError + "PackSelected"});
}

// A connection is a registration that ends with it, also from inside a delivery.
TEST_F(GameEventsTest, AConnectionEndsItsRegistrationWhenItEnds) {
  engine.Frame(0.1f);
  // Declared before the first handler so that the handler can refer to it, but connected after it,
  // so that it stands later in the list and can be removed before its turn.
  Connection later;
  auto first = std::make_unique<Connection>(
      hub.Connect(GameEventManager::LevelStartedEventId, [&](const std::string&, const EventData&) {
        calls.push_back("first");
        later.Disconnect();  // taken off while the list is walked: not called
      }));
  later = hub.Connect(GameEventManager::LevelStartedEventId, Recorder("later"));
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, Recorder("kept"));
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  // Destroying the connection ends its registration. The first delivery gave "first" and "kept",
  // and the second reaches only "kept", which makes three calls.
  first.reset();
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "kept:LevelStarted", "kept:LevelStarted"}));
}

TEST_F(GameEventsTest, HandlersMaySendAndRegisterDuringADelivery) {
  engine.Frame(0.1f);
  hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, [&](const std::string&,
                                                                      const EventData&) {
    calls.push_back("first");
    hub.SendEvent(GameEventManager::ActiveLevelCompletedEventId, {});  // delivered inside this one
    // Registered while the list is walked: called in this same delivery. Enough registrations
    // to make the list grow its storage under the running handler.
    for (int i = 0; i < 16; ++i)
      hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, Recorder("new"));
  });
  hub.RegisterEventHandler(GameEventManager::ActiveLevelCompletedEventId, Recorder("board"));
  // The first handler records itself, then the nested event records the board, then the 16 new
  // handlers run in this same delivery: 1 + 1 + 16 = 18 calls. The new ones register nothing, so
  // the walk ends.
  hub.SendEvent(GameEventManager::LevelStartedEventId, {});
  // Stops the test here if the list is too short, since the lines below index into it.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "first");
  EXPECT_EQ(calls[1], "board:ActiveLevelCompleted");
  EXPECT_EQ(calls.size(), 2u + 16u);
  EXPECT_EQ(calls.back(), "new:LevelStarted");
}

}  // namespace
}  // namespace quorrel
