/*
 * Keeps the object tree and carries changes of activity and destruction down to the components in
 * it. SetActive and SetParent both lead to OnHierarchyActiveChanged, which awakes and refreshes
 * components from a snapshot of the subtree. Destruction has two steps: MarkDestroyed runs the
 * callbacks and sets flags, and RemoveDestroyedComponents later frees the memory, so a snapshot
 * can still hold pointers to what was destroyed in between. Sibling order lives in lists reached
 * through the scene.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <deque>

#include "engine/scene.h"

namespace quorrel {

GameObject::GameObject(Scene& scene, std::string name)
    : id_(object_registry::NewId()), scene_(&scene), name_(std::move(name)), rectTransform_(*this) {
  object_registry::Register(id_, *this);
}

GameObject::~GameObject() {
  object_registry::Forget(id_);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_ || o->destroyed_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  OnHierarchyActiveChanged();
}

namespace {
// Snapshot buffers for OnHierarchyActiveChanged, one pair per nesting level (Awake and OnEnable
// may switch other objects on or off), kept from call to call: pooled list rows are switched on
// and off as a list scrolls, and that must not allocate.
struct ActivationBuffers {
  std::vector<GameObject*> objects;
  std::vector<Component*> components;
};
// A deque, because outer calls hold references to their buffers while a nested call appends a new
// pair.
std::deque<ActivationBuffers> g_activationBuffers;
std::size_t g_activationDepth = 0;
}  // namespace

void GameObject::OnHierarchyActiveChanged() {
  if (g_activationDepth == g_activationBuffers.size()) g_activationBuffers.emplace_back();
  ActivationBuffers& buffers = g_activationBuffers[g_activationDepth++];
  // Snapshot first: Awake and OnEnable may add objects or components.
  std::vector<GameObject*>& objects = buffers.objects;
  objects.clear();
  Walk([&](GameObject& o) { objects.push_back(&o); });
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject* o = objects[i];
    if (o->destroyed_) continue;
    const bool active = o->activeInHierarchy();
    std::vector<Component*>& components = buffers.components;
    components.clear();
    for (auto& c : o->components_) components.push_back(c.get());
    // The object's components awake before the first of them gets OnEnable, so OnEnable can rely
    // on a neighbour's Awake.
    if (active) {
      for (std::size_t k = 0; k < components.size(); ++k) components[k]->DoAwake();
    }
    for (std::size_t k = 0; k < components.size(); ++k) components[k]->RefreshActive();
  }
  --g_activationDepth;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Owner and list entry are set before DoAwake, so Awake can use gameObject() and GetComponent.
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy()) {
    c.DoAwake();
    c.RefreshActive();
  }
}

void GameObject::DestroyComponent(Component& component) {
  component.DoDestroy();
  scene_->hasGarbage_ = true;
}

// Children go first and destroyed_ is set last, so while OnDestroy runs below, this object does
// not yet count as destroyed.
void GameObject::MarkDestroyed() {
  if (destroyed_) return;
  for (auto& child : children_) child->MarkDestroyed();
  for (auto& c : components_) c->DoDestroy();
  destroyed_ = true;
  object_registry::Forget(id_);
}

void GameObject::RemoveDestroyedComponents() {
  std::erase_if(components_, [](const auto& c) { return c->isDestroyed(); });
  std::erase_if(children_, [](const auto& child) { return child->destroyed_; });
  for (auto& child : children_) child->RemoveDestroyedComponents();
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent != nullptr && newParent->IsChildOf(*this)) return;  // would make a cycle
  // Read before the move; callbacks run only if the new place changes the effective state, as when
  // going from an active parent to an inactive one.
  const bool wasActive = activeInHierarchy();
  std::unique_ptr<GameObject> self = scene_->Detach(*this);
  parent_ = newParent;
  if (newParent != nullptr) {
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (wasActive != activeInHierarchy()) OnHierarchyActiveChanged();
}

int GameObject::GetSiblingIndex() const {
  const auto& siblings = scene_->SiblingsOf(const_cast<GameObject&>(*this));
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& siblings = scene_->SiblingsOf(*this);
  const int current = GetSiblingIndex();
  // Past this check the list holds this object, so last is at least 0 and the clamp range is
  // valid.
  if (current < 0) return;
  const int last = static_cast<int>(siblings.size()) - 1;
  index = std::clamp(index, 0, last);
  if (index == current) return;
  auto self = std::move(siblings[static_cast<std::size_t>(current)]);
  // The index counts after removal: moving A in A, B, C, D to 2 leaves B, C, D, then gives B, C,
  // A, D.
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() {
  // One past the end on purpose; SetSiblingIndex clamps it, 4 to 3 with four siblings.
  SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(*this).size()));
}
void GameObject::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

GameObject* GameObject::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& child : children_) {
    if (child->destroyed_ || child->name_ != head) continue;
    if (slash == std::string_view::npos) return child.get();
    // For "a/b" the rest is "b"; if this child lacks it, the next sibling named "a" is tried.
    if (GameObject* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void GameObject::Walk(const std::function<void(GameObject&)>& visit) {
  WalkUntil([&](GameObject& o) {
    visit(o);
    return false;
  });
}

bool GameObject::WalkUntil(const std::function<bool(GameObject&)>& visit) {
  if (destroyed_) return false;
  if (visit(*this)) return true;
  // Indexed, with the size read again each time, because visit may add children and move the
  // vector's storage.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->WalkUntil(visit)) return true;
  }
  return false;
}

}  // namespace quorrel
