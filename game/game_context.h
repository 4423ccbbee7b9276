#pragma once
// The services of one game scene, made where the scene is built and handed down with it: the
// app's outside services (not owned: the app makes them before the scene and drops them after),
// and the slots the scene's own managers take when they wake and leave when they go. The scene
// holds it (Scene::SetContext) and it outlives every object there, so a component reaches the
// context of its own scene, never a process-wide one. The few static accessors the managers keep
// (`MediationAdManager::_instance()`, ...) are one-line readers of the active scene's context.

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/folders.h"

namespace quorrel {

class AdRequests;
class AdService;
class Audio;
class Component;
class DocumentStore;
class GameObject;
class HttpClient;
class OnlineRequests;
class Scene;

class GameContext {
 public:
  // The app's services; any may be null (tests, headless runs): its users then do without.
  Audio* audio = nullptr;          // the sound service's device
  HttpClient* http = nullptr;      // the connectivity probe's and the pictures' web client
  AdService* adService = nullptr;  // the ad-mediation service the ad manager drives
  DocumentStore* store = nullptr;  // the online services' document store
  // Where the run keeps its progress and reads its content; a folder left empty (a scene a test
  // builds piecemeal) is the environment's choice.
  Folders folders;
  std::string DataFolder() const;
  std::string ContentFolder() const;

  // Set by the scene's managers while they live: the ad manager in charge and the cloud data
  // manager. Null while there is none; callers then skip the request.
  AdRequests* ads = nullptr;
  OnlineRequests* online = nullptr;

  // The closes of the panels shown over the screens that take the back key, the newest last
  // (ui's BackKeyPanel adds its own while it is shown).
  std::vector<const std::function<void()>*> backKeyCloses;

  // The latest created manager of type T (its `_instance`), taken when it wakes.
  template <typename T>
  T* Instance() const {
    auto it = instances_.find(typeid(T));
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <typename T>
  void TakeInstance(T& instance) {
    instances_[typeid(T)] = &instance;
  }
  // Clears the slot only when `instance` still holds it.
  template <typename T>
  void LeaveInstance(const T& instance) {
    auto it = instances_.find(typeid(T));
    if (it != instances_.end() && it->second == &instance) instances_.erase(it);
  }

  // The context of `scene`, of the scene an object lives in, or of the engine's active scene;
  // null when it has none (a scene a test builds piecemeal, the loading screen).
  static GameContext* Of(const Scene& scene);
  static GameContext* Of(const GameObject& object);
  static GameContext* Of(const Component& component);
  static GameContext* Active();
  // Gives `scene` this context, replacing any it had.
  static GameContext& Install(Scene& scene, GameContext context);
  static GameContext& Install(Scene& scene);  // a blank one
  // The scene's context, a blank one installed first when it has none.
  static GameContext& Ensure(Scene& scene);

 private:
  std::unordered_map<std::type_index, void*> instances_;
};

}  // namespace quorrel
