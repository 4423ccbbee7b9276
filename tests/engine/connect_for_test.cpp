// A subscription owned by a component ends with it: the listener is never called for a component
// that is being destroyed or gone, even when the signal outlives it.
#include "engine/connect_for.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {
namespace {

class Listener : public Behaviour {
 public:
  void Listen(Signal<int>& signal, std::vector<int>& heard) {
    ConnectFor(*this, signal, [this, &heard](int n) { heard.push_back(n * factor); });
  }
  int factor = 1;
};

TEST(ConnectFor, TheListenerEndsWithItsComponent) {
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  Signal<int> signal;  // outlives the listeners, as a service's signal outlives a screen
  std::vector<int> heard;
  GameObject& first = scene.CreateObject("first");
  Listener& a = first.AddComponent<Listener>();
  a.Listen(signal, heard);
  Listener& b = scene.CreateObject("second").AddComponent<Listener>();
  b.factor = 10;
  b.Listen(signal, heard);
  signal.Invoke(1);
  EXPECT_EQ(heard, (std::vector<int>{1, 10}));

  scene.Destroy(first);
  signal.Invoke(2);  // being destroyed: not called
  engine.Frame(0.1f);
  signal.Invoke(3);  // gone
  EXPECT_EQ(heard, (std::vector<int>{1, 10, 20, 30}));
  EXPECT_EQ(signal.listenerCount(), 1u);
}

}  // namespace
}  // namespace quorrel
