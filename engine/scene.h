#pragma once
// A scene owns its objects. Objects are made with CreateObject or from a template with
// Instantiate, and destroyed with Destroy (at the end of the frame) or all at once when the
// scene is unloaded.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/game_object.h"

namespace quorrel {

// A template objects are made from: a name and the code that adds its components and children.
struct ObjectTemplate {
  std::string name;
  std::function<void(GameObject&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject& Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr);
  // Marks the object and its children destroyed (OnDestroy runs now); the memory goes at the
  // end of the frame, so pointers held during the frame stay valid.
  void Destroy(GameObject& object);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* Find(std::string_view path) const;
  // Depth-first over every live object in draw order.
  void Walk(const std::function<void(GameObject&)>& visit) const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    WalkUntil([&](GameObject& o) {
      if (o.isDestroyed() || (!includeInactive && !o.activeInHierarchy())) return false;
      found = o.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    Walk([&](GameObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      for (T* t : o.GetComponents<T>()) found.push_back(t);
    });
    return found;
  }

  // Every live component, in draw order (the frame loop's snapshot).
  std::vector<Component*> CollectComponents() const;
  // The same into `into` (cleared first), whose buffer the frame loop keeps from frame to frame.
  void CollectComponents(std::vector<Component*>& into) const;
  // Frees destroyed objects and components (end of frame).
  void CollectGarbage();
  // Destroys everything now (scene unload).
  void DestroyAll();

  // Objects that survive scene loads: the live roots marked to be kept leave this scene (their
  // components are not told) so the next scene can adopt them as they are.
  std::vector<std::unique_ptr<GameObject>> ReleaseKeptRoots();
  void AdoptRoot(std::unique_ptr<GameObject> root);

  // The services the scene was built with, handed to it by whoever builds it. It outlives every
  // object of the scene, so a component may still reach it in its OnDestroy.
  template <typename T>
  T& SetContext(std::shared_ptr<T> context) {
    T& held = *context;
    context_ = std::move(context);
    contextType_ = typeid(T);
    return held;
  }
  // The context when one of type T was set; null otherwise.
  template <typename T>
  T* context() const {
    return context_ != nullptr && contextType_ == typeid(T) ? static_cast<T*>(context_.get())
                                                            : nullptr;
  }

 private:
  friend class GameObject;
  bool WalkUntil(const std::function<bool(GameObject&)>& visit) const;
  std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);
  std::unique_ptr<GameObject> Detach(GameObject& object);

  std::string name_;
  // Declared before the objects so it goes after them.
  std::shared_ptr<void> context_;
  std::type_index contextType_ = typeid(void);
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool hasGarbage_ = false;
};

}  // namespace quorrel
