#pragma once
// A scene object: a name, an active flag, a parent and children (owned), a RectTransform, and
// components (owned). Draw order is hierarchy order: a parent before its children, siblings in
// sibling order.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/rect_transform.h"

namespace quorrel {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Never reused: an ObjectRef<GameObject> finds this object by it while it lives.
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Scene& scene() const { return *scene_; }
  RectTransform& rectTransform() { return rectTransform_; }
  const RectTransform& rectTransform() const { return rectTransform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool isDestroyed() const { return destroyed_; }
  // Set by Engine::DontDestroyOnLoad: the object (a root) moves into every scene loaded next.
  bool keptAcrossScenes() const { return keptAcrossScenes_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject& GetChild(std::size_t index) const { return *children_[index]; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves this object under `newParent` (nullptr: the scene root), as the last child. Local
  // layout values are kept; the UI layer offers a variant that keeps the place on screen.
  void SetParent(GameObject* newParent);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const GameObject& ancestor) const;
  // A direct child by name, or a path "a/b/c" of names.
  GameObject* Find(std::string_view path) const;
  // Depth-first walk in draw order, this object first.
  void Walk(const std::function<void(GameObject&)>& visit);

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->isDestroyed()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->isDestroyed())
        found.push_back(t);
    }
    return found;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    WalkUntil([&](GameObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return false;
      found = o.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <typename T>
  T* GetComponentInParent() {
    for (GameObject* o = this; o != nullptr; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Destroys one component at the end of the frame.
  void DestroyComponent(Component& component);

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  bool WalkUntil(const std::function<bool(GameObject&)>& visit);
  void OnHierarchyActiveChanged();  // awakes, enables and disables components below
  void MarkDestroyed();             // OnDestroy for every component below, deepest first
  void RemoveDestroyedComponents();

  ObjectId id_;
  Scene* scene_;
  std::string name_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool keptAcrossScenes_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rectTransform_;
};

}  // namespace quorrel
