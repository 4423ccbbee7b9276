// The one observer list: the order of calls, and the three ways a subscription ends.
#include "platform/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorrel {
namespace {

TEST(Signal, ListenersRunInOrderAndChangesDuringACallCountFromTheNextTime) {
  Signal<int> signal;
  std::vector<std::string> calls;
  Connection second;
  Connection late;
  signal.AddListener([&](int n) {
    calls.push_back("a" + std::to_string(n));
    second.Disconnect();  // taken off meanwhile: not called any more
    if (!late.Connected()) {
      late = signal.Connect([&](int m) { calls.push_back("late" + std::to_string(m)); });
    }
  });
  second = signal.Connect([&](int n) { calls.push_back("b" + std::to_string(n)); });
  signal.Invoke(1);
  signal.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "late2"}));
  EXPECT_EQ(signal.listenerCount(), 2u);
}

TEST(Signal, ASubscriptionEndsWithItsConnectionItsOwnerOrItsOwnersUnsubscribe) {
  Signal<> signal;
  std::vector<std::string> calls;
  bool ownerAlive = true;
  int ownerTag = 0;
  auto scoped = std::make_unique<Connection>(signal.Connect([&] { calls.push_back("scoped"); }));
  signal.ConnectWhile([&] { calls.push_back("owned"); }, [&] { return ownerAlive; });
  signal.Subscribe(&ownerTag, [&] { calls.push_back("tagged"); });
  Connection moved = signal.Connect([&] { calls.push_back("moved"); });
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scoped", "owned", "tagged", "moved"}));

  calls.clear();
  scoped.reset();
  ownerAlive = false;
  signal.Unsubscribe(&ownerTag);
  Connection target = std::move(moved);  // a move keeps the subscription
  signal.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"moved"});
  EXPECT_EQ(signal.listenerCount(), 1u);

  // Assigning over a connection ends the one it held.
  target = signal.Connect([&] { calls.push_back("new"); });
  calls.clear();
  signal.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"new"});
}

TEST(Signal, AConnectionMayOutliveItsSignal) {
  Connection connection;
  {
    Signal<> signal;
    connection = signal.Connect([] {});
    EXPECT_TRUE(connection.Connected());
  }
  EXPECT_FALSE(connection.Connected());
  connection.Disconnect();  // nothing left to end: no effect
}

}  // namespace
}  // namespace quorrel
