/*
 * Runs the frame loop and owns the active scene along with the services components use. A frame
 * advances the clock, takes in input and runs posted tasks, then starts, updates and steps
 * components in three passes over one snapshot. EndFrame collects garbage and only then carries
 * out a scene switch asked for during the frame. Named and empty scenes are both set up through
 * ReplaceScene, which carries kept roots over. Meanwhile wakeWithin_ gathers the earliest moment
 * at which another frame is needed.
 */
#include "engine/engine.h"

#include <limits>
#include <random>

#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

namespace {
Engine* current = nullptr;

std::uint64_t EntropySeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

Engine::Engine(EngineOptions options)
    : random_(options.randomSeed != 0 ? options.randomSeed : EntropySeed()),
      prefs_(options.prefs ? std::move(options.prefs) : MakeMemoryPrefs()),
      flushPrefsEachFrame_(options.flushPrefsEachFrame),
      app_(std::move(options.app)) {
  if (current != nullptr) log::Error("[Engine] A second engine replaces the running one.");
  current = this;
}

Engine::~Engine() {
  // Done while current and the members still exist, so OnDestroy callbacks can reach the engine.
  UnloadScene();
  (void)prefs_->Flush();  // a failure is logged
  // A later engine may have taken over; its pointer must stay.
  if (current == this) current = nullptr;
}

// Needs a live engine; code that may run without one uses TryGet.
Engine& Engine::Get() {
  return *current;
}
Engine* Engine::TryGet() {
  return current;
}

void Engine::SetScreenSize(Vector2 size) {
  // Written as a negated test so that NaN is refused along with zero and negative sizes.
  if (!(size.x > 0 && size.y > 0) || size == screenSize_) return;
  screenSize_ = size;
  screenChanged.Invoke();
}

Vector2 Engine::CurrentScreenSize() {
  return current != nullptr ? current->screenSize_ : Vector2{kReferenceWidth, kReferenceHeight};
}

std::string Engine::DeviceUniqueIdentifier() {
  std::string id = prefs_->GetString(kDeviceIdKey);
  if (!id.empty()) return id;
  // Drawn apart from random_, so the id doesn't depend on randomSeed. The 32 hex digits carry 4
  // bits each, 128 in total.
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id.push_back(kHex[device() % 16]);
  // Made durable with the frame's other changes.
  prefs_->SetString(kDeviceIdKey, id);
  return id;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

bool Engine::LoadScene(const std::string& name) {
  // Checked up front because SwitchScene indexes builders_ directly: an unknown name would insert
  // an empty function, and calling that throws.
  if (!builders_.contains(name)) {
    log::Error(Format("[Engine] There is no scene named {0}.", name));
    return false;
  }
  if (inFrame_) {
    // A later request in the same frame replaces this one.
    pendingScene_ = name;
  } else {
    SwitchScene(name);
  }
  return true;
}

Scene& Engine::LoadEmptyScene(const std::string& name) {
  return ReplaceScene(name);
}

void Engine::SwitchScene(const std::string& name) {
  builders_[name](ReplaceScene(name));
}

Scene& Engine::ReplaceScene(const std::string& name) {
  std::vector<std::unique_ptr<GameObject>> kept;
  // Kept roots must leave the old scene before UnloadScene destroys everything in it; until
  // AdoptRoot, this vector owns them.
  if (scene_) kept = scene_->ReleaseKeptRoots();
  UnloadScene();
  scene_ = std::make_unique<Scene>(name);
  for (auto& root : kept) scene_->AdoptRoot(std::move(root));
  return *scene_;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent() != nullptr) root = root->parent();
  root->keptAcrossScenes_ = true;
}

void Engine::UnloadScene() {
  if (scene_) {
    // scene_ is still set here, so callbacks can use activeScene().
    scene_->DestroyAll();
    scene_.reset();
  }
  slots_.Clear();
  (void)prefs_->Flush();  // a failure is logged
}

void Engine::Frame(float realDeltaSeconds) {
  inFrame_ = true;
  // Starts from infinity, so the smallest request made from here on wins.
  wakeWithin_ = std::numeric_limits<double>::infinity();
  clock_.Advance(realDeltaSeconds);
  input_.BeginFrame();
  mainThread_.RunPending();
  if (scene_) {
    // The snapshot's buffer is kept, so an idle frame allocates nothing for it.
    std::vector<Component*>& components = frameComponents_;
    // Taken after the posted tasks, so components they add take part in this frame. The raw
    // pointers have to stay valid through all three passes, which is why LoadScene defers the
    // switch.
    scene_->CollectComponents(components);
    // A separate pass, so the snapshot's active components have all had Start before the first
    // Update.
    for (Component* c : components) {
      if (!c->started_ && c->isActiveAndEnabled()) {
        c->started_ = true;
        c->Start();
      }
    }
    for (Component* c : components) {
      // Tested again because an earlier callback may have disabled or destroyed this component.
      if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    // Tests the object's active state and not enabled_, so a disabled behaviour's coroutines and
    // delayed calls keep going.
    for (Component* c : components) {
      if (auto* b = dynamic_cast<Behaviour*>(c);
          b != nullptr && !b->isDestroyed() && b->gameObject().activeInHierarchy()) {
        b->StepRoutines();
      }
    }
  }
  if (lateUpdate) lateUpdate();
  EndFrame();
}

void Engine::EndFrame() {
  if (scene_) scene_->CollectGarbage();
  if (flushPrefsEachFrame_) (void)prefs_->Flush();
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    // Emptied before the switch, so the same request isn't carried out again next frame.
    const std::string name = std::exchange(pendingScene_, {});
    SwitchScene(name);
    WakeWithin(0);  // the new scene starts on the next frame
  }
  // Posted during the frame: run on the next one.
  if (mainThread_.PendingCount() > 0) WakeWithin(0);
}

void Engine::WakeWithinGameSeconds(double gameSeconds) {
  const float scale = clock_.timeScale();
  // At scale 2, 3 game seconds are 1.5 real ones. At 0 game time stands still, and dividing would
  // be meaningless.
  if (scale > 0) WakeWithin(gameSeconds / scale);
}

void Engine::Step(int count, float deltaSeconds) {
  for (int i = 0; i < count; ++i) Frame(deltaSeconds);
}

void Engine::Pause(bool paused) {
  paused_ = paused;
  if (scene_) {
    for (Component* c : scene_->CollectComponents()) {
      if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    }
  }
  (void)prefs_->Flush();  // a failure is logged
}

bool Engine::OpenURL(const std::string& url) {
  if (!openUrlHandler) log::Warning(Format("[Engine] No handler to open {0}", url));
  const bool opened = openUrlHandler && openUrlHandler(url);
  // Without a handler the test stops short and counts as a failure, so openUrlFailed hears of it
  // too.
  if (!opened) ReportOpenUrlFailed(url);
  return opened;
}

void Engine::ReportOpenUrlFailed(const std::string& url) {
  if (openUrlFailed) openUrlFailed(url);
}

}  // namespace quorrel
