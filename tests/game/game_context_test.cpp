// The scene's context: each scene has its own, a manager's slot is its scene's alone, and the
// context outlives the objects so a component may still leave its slot as the scene unloads.
#include "game/game_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {
namespace {

// Takes its slot on waking and leaves it when destroyed, as the ad and online managers do.
class SlotHolder : public Behaviour {
 public:
  explicit SlotHolder(std::vector<bool>* leftWithContext = nullptr)
      : leftWithContext_(leftWithContext) {}
  void Awake() override {
    if (GameContext* context = GameContext::Of(*this)) context->TakeInstance(*this);
  }
  void OnDestroy() override {
    GameContext* context = GameContext::Of(*this);
    if (leftWithContext_ != nullptr) leftWithContext_->push_back(context != nullptr);
    if (context != nullptr) context->LeaveInstance(*this);
  }

 private:
  std::vector<bool>* leftWithContext_;
};

TEST(GameContext, EachSceneHasItsOwnAndTheLatestManagerHoldsTheSlot) {
  Engine engine;
  Scene& bare = engine.LoadEmptyScene("bare");
  EXPECT_EQ(GameContext::Of(bare), nullptr) << "a scene built without one has none";
  EXPECT_EQ(GameContext::Active(), nullptr);
  bare.SetContext(std::make_shared<int>(7));
  EXPECT_EQ(GameContext::Of(bare), nullptr) << "a context of another type is not a GameContext";

  Scene& scene = engine.LoadEmptyScene("game");
  GameContext& context = GameContext::Install(scene);
  EXPECT_EQ(&GameContext::Ensure(scene), &context) << "Ensure keeps the context there is";
  EXPECT_EQ(GameContext::Active(), &context);
  SlotHolder& first = scene.CreateObject("first").AddComponent<SlotHolder>();
  SlotHolder& second = scene.CreateObject("second").AddComponent<SlotHolder>();
  EXPECT_EQ(context.Instance<SlotHolder>(), &second) << "the latest created takes the slot";
  scene.Destroy(first.gameObject());
  EXPECT_EQ(context.Instance<SlotHolder>(), &second) << "one that no longer holds it leaves it";
  scene.Destroy(second.gameObject());
  EXPECT_EQ(context.Instance<SlotHolder>(), nullptr);

  scene.CreateObject("here").AddComponent<SlotHolder>();
  engine.LoadEmptyScene("next");
  EXPECT_EQ(GameContext::Active(), nullptr) << "the next scene does not see the last one's";
}

TEST(GameContext, OutlivesTheSceneObjectsSoTheyCanLeaveTheirSlots) {
  Engine engine;
  std::vector<bool> leftWithContext;
  Scene& scene = engine.LoadEmptyScene("game");
  GameContext::Install(scene);
  GameObject& parent = scene.CreateObject("parent");
  parent.AddComponent<SlotHolder>(&leftWithContext);
  scene.CreateObject("child", &parent).AddComponent<SlotHolder>(&leftWithContext);
  engine.UnloadScene();
  EXPECT_EQ(leftWithContext, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace quorrel
