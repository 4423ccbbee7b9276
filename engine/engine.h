#pragma once
// The engine: the frame loop, the active scene and the registry of scene builders, the clock,
// the main-thread queue, the random source, the preference store, input, the app's identity,
// quitting and pausing. One engine exists at a time; Engine::Get() reaches it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/instance_slots.h"
#include "engine/scene.h"
#include "platform/main_thread_queue.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/signal.h"
#include "platform/version.h"

namespace quorrel {

// The preference that keeps the device's identifier (DeviceUniqueIdentifier) once it is made.
inline constexpr char kDeviceIdKey[] = "quorrel_device_id";

struct AppInfo {
  // A plain decimal: the update check compares it with the remote one.
  std::string version = std::string(ProjectVersion());
  std::string packageId = "org.quorrel.game";
};

struct EngineOptions {
  std::unique_ptr<Prefs> prefs;  // a memory store when none is given
  AppInfo app;
  std::uint64_t randomSeed = 0;  // 0: seeded from the system's entropy
  // False: a frame leaves its preference changes to FlushPrefs, which the owner calls once it has
  // shown the frame, so writing them to the disk does not hold the frame back.
  bool flushPrefsEachFrame = true;
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  Input& input() { return input_; }
  InstanceSlots& instanceSlots() { return slots_; }
  const AppInfo& app() const { return app_; }

  // A random id made on first run and kept in the preference store.
  std::string DeviceUniqueIdentifier();

  // Scenes.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Unloads the current scene and builds the named one. During a frame the switch happens at
  // the end of the frame. False (and an error line) for an unknown name.
  bool LoadScene(const std::string& name);
  void UnloadScene();
  Scene* activeScene() { return scene_.get(); }
  // A scene built by the caller (tests, tools) instead of by name.
  Scene& LoadEmptyScene(const std::string& name = "scene");
  // Keeps the root of `object`'s hierarchy alive across scene loads: LoadScene and
  // LoadEmptyScene move it, untouched, into the new scene before that scene is built.
  // UnloadScene (quitting) still destroys it.
  void DontDestroyOnLoad(GameObject& object);

  // One frame: clock, posted tasks, Start, Update, routines and delayed calls, end of frame.
  void Frame(float realDeltaSeconds);
  // Convenience for tests: `count` frames of `deltaSeconds` each.
  void Step(int count, float deltaSeconds);
  // Makes the preference changes durable (each frame's end does it unless told otherwise).
  void FlushPrefs() { (void)prefs_->Flush(); }  // a failure is logged
  // Called after Update and routines every frame (the UI layer hooks layout and input here).
  std::function<void()> lateUpdate;

  // A window may sleep while nothing happens, so whatever runs on time asks for the frame it needs
  // next: in real seconds from now, 0 for the very next frame. Requests are gathered over a frame
  // (timed routines, delayed calls and tweens make theirs); the frame loop then sleeps until the
  // earliest one or an event, and runs the time slept as one frame before the event's.
  void WakeWithin(double realSeconds) {
    if (realSeconds < wakeWithin_) wakeWithin_ = realSeconds < 0 ? 0 : realSeconds;
  }
  // The same in game seconds; nothing while the time scale holds game time still.
  void WakeWithinGameSeconds(double gameSeconds);
  // The earliest request of the last frame; infinity when nothing asked.
  double wakeWithin() const { return wakeWithin_; }

  void Pause(bool paused);
  bool paused() const { return paused_; }

  // The reference screen the UI is laid out on, in units: the portrait 720 × 1280 unless the
  // front end says the window is wider than tall, when it is 1280 high and as wide as the
  // window's shape. Root objects stretch over it; screensChanged is raised after it changes, so
  // what lays itself out by the shape (the game screen's board beside its tray) does so again.
  Vector2 screenSize() const { return screenSize_; }
  bool wideScreen() const { return screenSize_.x > screenSize_.y; }
  void SetScreenSize(Vector2 size);
  Signal<> screenChanged;
  // The reference screen of the engine there is, else the portrait one (scenes made alone).
  static Vector2 CurrentScreenSize();

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Opening an address with the platform (the front end installs the real handler). False when
  // it could not be opened (no handler, a refused address, no opener); openUrlFailed then hears
  // of it, as it does of an opener that failed after it started (ReportOpenUrlFailed, on the
  // main thread), so the player is told.
  std::function<bool(const std::string& url)> openUrlHandler;
  std::function<void(const std::string& url)> openUrlFailed;
  bool OpenURL(const std::string& url);
  void ReportOpenUrlFailed(const std::string& url);

 private:
  void SwitchScene(const std::string& name);
  // Unloads the current scene and starts `name` with the objects kept across scene loads.
  Scene& ReplaceScene(const std::string& name);
  void EndFrame();

  Clock clock_;
  Random random_;
  std::unique_ptr<Prefs> prefs_;
  bool flushPrefsEachFrame_ = true;
  MainThreadQueue mainThread_;
  Input input_;
  InstanceSlots slots_;
  AppInfo app_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  double wakeWithin_ = 0;
  Vector2 screenSize_{kReferenceWidth, kReferenceHeight};
  std::vector<Component*> frameComponents_;
};

}  // namespace quorrel
