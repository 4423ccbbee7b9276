/*
 * Runs small scenes through a real Engine and checks what components, objects and services see of
 * it. Most lifecycle tests add a Recorder, step frames by hand and compare the complete list of
 * calls, so an extra or missing call fails as surely as a wrong order. Others cover scene loads,
 * the object tree, singleton slots, the main thread queue, random numbers, preferences and the
 * back key. What an engine may still use while it is torn down is declared before it, so that it
 * is destroyed after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/type_name.h"
#include "framework/singleton_component.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/common/forwarding_prefs.h"

namespace quorrel {
namespace {

// Records every lifecycle call with the object's name, so the order can be checked.
class Recorder : public Behaviour {
 public:
  // Keeps a reference, so several recorders can share one list and show how their calls
  // interleave. The list must outlive each of them.
  explicit Recorder(std::vector<std::string>& calls) : calls_(calls) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  // Entries read like "a:Awake", the object's name and then the call.
  void Log(const std::string& what) { calls_.push_back(gameObject().name() + ":" + what); }
  std::vector<std::string>& calls_;
};

TEST(EngineLifecycle, CallsComeInEngineOrder) {
  std::vector<std::string> calls;  // outlives the engine, whose unload still reports OnDestroy
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  GameObject& a = scene.CreateObject("a");
  a.AddComponent<Recorder>(calls);
  // Awake and OnEnable have to run inside AddComponent, as no frame has been stepped yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));

  // The first frame gives Start and then Update, the second only Update, which is why the list
  // below has one Start and two Updates.
  engine.Frame(0.1f);
  engine.Frame(0.1f);
  engine.Pause(true);
  engine.Pause(false);
  engine.UnloadScene();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update",
                                      "a:Pause", "a:Resume", "a:OnDisable", "a:OnDestroy"}));
}

TEST(EngineLifecycle, InactiveObjectsAwakeWhenFirstActivated) {
  std::vector<std::string> calls;  // outlives the engine, whose unload still reports OnDestroy
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  GameObject& parent = scene.CreateObject("parent");
  parent.SetActive(false);
  // The child is active itself but has an inactive parent. The engine must go by the whole chain,
  // so adding the component does not wake it.
  GameObject& child = scene.CreateObject("child", &parent);
  child.AddComponent<Recorder>(calls);
  engine.Frame(0.1f);
  EXPECT_TRUE(calls.empty()) << "nothing runs below an inactive parent";
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  parent.SetActive(true);
  engine.Frame(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"child:Awake", "child:OnEnable", "child:Start",
                                             "child:Update"}));
  // With the list cleared, the single OnDisable shows both that the parent's change reaches the
  // child and that the next frame gives it no Update.
  calls.clear();
  parent.SetActive(false);
  engine.Frame(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"child:OnDisable"}));
}

TEST(EngineLifecycle, DestroyRunsOnDestroyNowAndFreesAtFrameEnd) {
  std::vector<std::string> calls;  // outlives the engine, whose unload still reports OnDestroy
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  GameObject& parent = scene.CreateObject("parent");
  scene.CreateObject("child", &parent).AddComponent<Recorder>(calls);
  engine.Frame(0.1f);
  calls.clear();
  // Only the parent is destroyed, yet the child's component gets its OnDisable and OnDestroy
  // before the call returns.
  scene.Destroy(parent);
  EXPECT_EQ(calls, (std::vector<std::string>{"child:OnDisable", "child:OnDestroy"}));
  EXPECT_EQ(scene.roots().size(), 1u) << "memory stays valid until the frame ends";
  engine.Frame(0.1f);
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_EQ(calls.size(), 2u) << "a destroyed object gets no Update";
}

TEST(EngineScenes, LoadByNameDuringAFrameSwitchesAtFrameEnd) {
  Engine engine;
  int builtA = 0;
  int builtB = 0;
  engine.RegisterScene("a", [&](Scene& s) {
    ++builtA;
    s.CreateObject("in_a");
  });
  engine.RegisterScene("b", [&](Scene& s) {
    ++builtB;
    s.CreateObject("in_b");
  });
  ScopedLogCapture capture;
  // A name that was not registered gives false and an error in the log.
  EXPECT_FALSE(engine.LoadScene("missing"));
  EXPECT_TRUE(
      capture.sink().Contains(LogLevel::Error, "[Engine] There is no scene named missing."));

  // Outside a frame the load takes effect at once: the scene is active on the next line, with no
  // frame stepped.
  ASSERT_TRUE(engine.LoadScene("a"));
  EXPECT_EQ(engine.activeScene()->name(), "a");
  class Switcher : public Behaviour {
   public:
    // The request comes from a component of the scene being replaced, which has to stay alive
    // until its own Update returns.
    void Update() override { Engine::Get().LoadScene("b"); }
  };
  engine.activeScene()->roots()[0]->AddComponent<Switcher>();
  engine.Frame(0.1f);
  EXPECT_EQ(engine.activeScene()->name(), "b");
  EXPECT_NE(engine.activeScene()->Find("in_b"), nullptr);
  // Each builder ran once, so the switch in mid-frame built no scene twice.
  EXPECT_EQ(builtA, 1);
  EXPECT_EQ(builtB, 1);
}

TEST(EngineScenes, KeptObjectsSurviveSceneLoadsUntouchedUntilTheEngineUnloads) {
  std::vector<std::string> calls;  // outlives the engine, whose unload still reports OnDestroy
  Engine engine;
  GameObject* seenByBuilder = nullptr;
  engine.RegisterScene("b", [&](Scene& s) {
    seenByBuilder = s.Find("kept");  // kept objects are there before the new scene is built
    s.CreateObject("in_b");
  });
  Scene& first = engine.LoadEmptyScene("a");
  GameObject& kept = first.CreateObject("kept");
  GameObject& child = first.CreateObject("child", &kept);
  child.AddComponent<Recorder>(calls);
  // The counterpart to the kept child: an unmarked object with the same recorder, which the load
  // must destroy.
  first.CreateObject("dropped").AddComponent<Recorder>(calls);
  first.CreateObject("kept_then_destroyed");
  engine.DontDestroyOnLoad(child);  // marks the root of the hierarchy
  // Marked first and destroyed afterwards, so that the mark alone cannot carry it into the next
  // scene.
  engine.DontDestroyOnLoad(*first.Find("kept_then_destroyed"));
  first.Destroy(*first.Find("kept_then_destroyed"));
  engine.Frame(0.1f);
  // Drops the calls made so far, so the list compared after the load holds only what the load
  // caused.
  calls.clear();

  ASSERT_TRUE(engine.LoadScene("b"));
  Scene& second = *engine.activeScene();
  EXPECT_EQ(seenByBuilder, &kept);
  // Kept objects move to the new scene at the same address. The object, its child and the
  // component must all name the new scene, or they would refer to one that is gone.
  EXPECT_EQ(&kept.scene(), &second);
  EXPECT_EQ(&child.scene(), &second);
  EXPECT_EQ(&child.GetComponent<Recorder>()->scene(), &second);
  EXPECT_EQ(second.Find("kept/child"), &child);
  EXPECT_EQ(second.Find("dropped"), nullptr);
  EXPECT_EQ(second.Find("kept_then_destroyed"), nullptr) << "a destroyed object is not revived";
  EXPECT_EQ(calls, (std::vector<std::string>{"dropped:OnDisable", "dropped:OnDestroy"}))
      << "the kept child is neither destroyed nor awoken again";
  calls.clear();
  engine.Frame(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"child:Update"})) << "it keeps running";

  engine.LoadEmptyScene("c");
  EXPECT_EQ(engine.activeScene()->Find("kept/child"), &child) << "kept through every later load";
  calls.clear();
  // Being kept protects an object from loads only; unloading disables and destroys it like the
  // others.
  engine.UnloadScene();
  EXPECT_EQ(calls, (std::vector<std::string>{"child:OnDisable", "child:OnDestroy"}));
}

TEST(EngineHierarchy, SiblingOrderAndReparenting) {
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  GameObject& root = scene.CreateObject("root");
  GameObject& a = scene.CreateObject("a", &root);
  GameObject& b = scene.CreateObject("b", &root);
  GameObject& c = scene.CreateObject("c", &root);
  // Moving c to the front shifts the others along, so a goes from index 0 to 1. Walk visits the
  // object itself first and then its children in this order.
  c.SetSiblingIndex(0);
  std::vector<std::string> order;
  root.Walk([&](GameObject& o) { order.push_back(o.name()); });
  EXPECT_EQ(order, (std::vector<std::string>{"root", "c", "a", "b"}));
  EXPECT_EQ(a.GetSiblingIndex(), 1);

  // The root now holds c and a, with b below a, hence the count of 2.
  b.SetParent(&a);
  EXPECT_EQ(scene.Find("root/a/b"), &b);
  EXPECT_EQ(root.childCount(), 2u);
  root.SetParent(&b);  // would make a cycle: refused
  EXPECT_EQ(root.parent(), nullptr);
  // An object without a parent becomes a root of the scene, so there are now two, and the path to
  // b is its bare name.
  b.SetParent(nullptr);
  EXPECT_EQ(scene.roots().size(), 2u);
  EXPECT_EQ(scene.Find("b"), &b);
}

class Service : public SingletonComponent<Service> {};

TEST(SingletonComponent, FirstTakesTheSlotLaterOnesWarnAndUnloadClears) {
  Engine engine;
  ScopedLogCapture capture;
  Scene& scene = engine.LoadEmptyScene();
  // Asking while no instance exists gives null and logs a warning instead of failing.
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_TRUE(capture.sink().Contains(
      LogLevel::Warning,
      "[SingletonComponent] Returning null instance for component of type Service."));

  auto& first = scene.CreateObject("first").AddComponent<Service>();
  // The second instance is created all the same, but it only causes a warning and does not
  // displace the first.
  scene.CreateObject("second").AddComponent<Service>();
  EXPECT_TRUE(capture.sink().Contains(
      LogLevel::Warning, "[SingletonComponent] Instance already set for type Service"));
  EXPECT_EQ(Service::Instance(), &first);

  engine.UnloadScene();
  EXPECT_FALSE(Service::Exists());
  // The slots belong to the engine, so unloading has to empty them, or they would point to
  // destroyed components.
  EXPECT_TRUE(engine.instanceSlots().empty());
}

TEST(SingletonComponent, AccessorFindsAnUnclaimedObjectInTheScene) {
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  auto& service = scene.CreateObject("s").AddComponent<Service>();
  // With the slot empty, Instance can only answer by finding the component in the scene.
  engine.instanceSlots().Clear();  // as if it had never claimed its slot
  EXPECT_EQ(Service::Instance(), &service);
  // The slot is free as soon as Destroy returns; no frame runs before the check.
  scene.Destroy(service.gameObject());
  EXPECT_FALSE(Service::Exists()) << "a destroyed service frees its slot";
}

TEST(EngineServices, TypeNamesAreBare) {
  // The class sits in two nested namespaces, one of them unnamed, and neither may appear. The
  // singleton warnings above rely on this bare name.
  EXPECT_EQ(TypeName<Service>(), "Service");
}

TEST(EngineServices, MainThreadQueueRunsPostsFromOtherThreadsOnTheFrame) {
  Engine engine;
  std::vector<int> seen;
  std::thread worker([&] {
    // Each post captures i by value, because it runs long after the loop variable has gone.
    for (int i = 0; i < 100; ++i) engine.mainThread().Post([&seen, i] { seen.push_back(i); });
  });
  // After the join all 100 posts are queued, and none may have run on the worker. The frame then
  // runs them on this thread in the order posted, so seen needs no lock.
  worker.join();
  EXPECT_TRUE(seen.empty());
  engine.Frame(0.016f);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(EngineServices, RandomIsSeedableAndInRange) {
  Random a(42);
  Random b(42);
  for (int i = 0; i < 1000; ++i) {
    // Whole number ranges leave out the upper end, so 3 to 9 gives 3 up to 8. The float range
    // below is allowed to reach its upper end.
    const int x = a.Range(3, 9);
    EXPECT_EQ(x, b.Range(3, 9));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 9);
  }
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its lower end";
  const float f = a.Range(-1.0f, 1.0f);
  EXPECT_GE(f, -1.0f);
  EXPECT_LE(f, 1.0f);
}

TEST(EngineServices, DeviceIdIsMadeOnceAndKeptInPrefs) {
  auto prefs = MakeMemoryPrefs();
  // Taken before the move, which leaves prefs empty, so the test can still read the store the
  // engine now holds.
  Prefs* raw = prefs.get();
  Engine engine(EngineOptions{std::move(prefs), {}, 1});
  const std::string id = engine.DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(engine.DeviceUniqueIdentifier(), id);
  EXPECT_EQ(raw->GetString("quorrel_device_id"), id);
}

// A store that keeps, as its file would, the value one key had at the last flush.
class FlushedPrefs : public testing::ForwardingPrefs {
 public:
  // The number belongs to the test, which can then read it after handing the store itself to the
  // engine.
  explicit FlushedPrefs(int* flushed) : flushed_(flushed) {}
  // Copies the current value without flushing the inner store, so the number changes only when the
  // engine asks for a flush.
  Result<void> Flush() override {
    *flushed_ = inner().GetInt("coins", 0);
    return {};
  }

 private:
  int* flushed_;
};

class SetsCoins : public Behaviour {
 public:
  // Adds one on each Update, so the stored value equals the number of frames run.
  void Update() override { Engine::Get().prefs().SetInt("coins", ++coins_); }

 private:
  int coins_ = 0;
};

TEST(EngineServices, AFramesPrefsAreFlushedAtItsEndOrWhenTheOwnerSays) {
  for (const bool eachFrame : {true, false}) {
    SCOPED_TRACE(eachFrame ? "flushed each frame" : "flushed by the owner");
    // Declared before the engine, so it is still there if the store is flushed while the engine is
    // destroyed.
    int flushed = 0;
    EngineOptions options;
    options.prefs = std::make_unique<FlushedPrefs>(&flushed);
    options.flushPrefsEachFrame = eachFrame;
    Engine engine(std::move(options));
    engine.LoadEmptyScene().CreateObject("counter").AddComponent<SetsCoins>();
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    // After two frames the value is 2. It has been flushed only if the engine does so itself;
    // otherwise the number stays 0 until FlushPrefs.
    EXPECT_EQ(flushed, eachFrame ? 2 : 0);
    engine.FlushPrefs();
    EXPECT_EQ(flushed, 2);
    // Pausing (the window going away) and unloading make them durable either way.
    engine.Frame(0.1f);
    // The third frame sets 3. With a flush each frame that is stored already, so it is the other
    // pass that shows the pause flushing it.
    engine.Pause(true);
    EXPECT_EQ(flushed, 3);
  }
}

TEST(EngineServices, BackKeyIsSeenForOneFrame) {
  Engine engine;
  // A press between frames is held back until the next frame begins, stays visible after that
  // frame and is cleared by the one after.
  engine.input().PressBackKey();
  EXPECT_FALSE(engine.input().GetBackKeyDown());
  engine.Frame(0.1f);
  EXPECT_TRUE(engine.input().GetBackKeyDown());
  engine.Frame(0.1f);
  EXPECT_FALSE(engine.input().GetBackKeyDown());
}

}  // namespace
}  // namespace quorrel
