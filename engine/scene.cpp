/*
 * Owns objects as trees: roots are held here and other objects in their parent's child list.
 * Destroy only marks an object and raises a flag; CollectGarbage later frees what was marked, so
 * lookups in between must skip marked objects. Kept roots leave through ReleaseKeptRoots and join
 * another scene through AdoptRoot.
 */
#include "engine/scene.h"

#include <algorithm>

namespace quorrel {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  DestroyAll();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  ref.parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  return ref;
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent) {
  GameObject& object = CreateObject(objectTemplate.name, parent);
  // The object is already attached, so the build code can use its scene and parent.
  if (objectTemplate.build) objectTemplate.build(object);
  return object;
}

void Scene::Destroy(GameObject& object) {
  object.MarkDestroyed();
  hasGarbage_ = true;
}

GameObject* Scene::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->isDestroyed() || root->name() != head) continue;
    if (slash == std::string_view::npos) return root.get();
    // Roots may share a name, so a failed search below one moves on to the next.
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::Walk(const std::function<void(GameObject&)>& visit) const {
  WalkUntil([&](GameObject& o) {
    visit(o);
    return false;
  });
}

bool Scene::WalkUntil(const std::function<bool(GameObject&)>& visit) const {
  // Indexing with a fresh size check tolerates a visitor that adds roots, where growth of the
  // vector would invalidate an iterator.
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i]->WalkUntil(visit)) return true;
  }
  return false;
}

std::vector<Component*> Scene::CollectComponents() const {
  std::vector<Component*> all;
  CollectComponents(all);
  return all;
}

void Scene::CollectComponents(std::vector<Component*>& into) const {
  into.clear();
  Walk([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (!c->isDestroyed()) into.push_back(c.get());
    }
  });
}

void Scene::CollectGarbage() {
  if (!hasGarbage_) return;
  // Lowered before anything is freed, so a Destroy call made during the cleanup raises it again
  // for the next pass.
  hasGarbage_ = false;
  std::erase_if(roots_, [](const auto& root) { return root->isDestroyed(); });
  for (auto& root : roots_) root->RemoveDestroyedComponents();
}

void Scene::DestroyAll() {
  // All roots are marked before any is freed, so OnDestroy code can still reach the other roots.
  for (auto& root : roots_) root->MarkDestroyed();
  roots_.clear();
  hasGarbage_ = false;
}

std::vector<std::unique_ptr<GameObject>> Scene::ReleaseKeptRoots() {
  std::vector<std::unique_ptr<GameObject>> kept;
  for (auto& root : roots_) {
    if (root->keptAcrossScenes_ && !root->isDestroyed()) kept.push_back(std::move(root));
  }
  // Moving kept roots out leaves null slots, which must go before anything walks the list again.
  std::erase(roots_, nullptr);
  return kept;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
  root->Walk([this](GameObject& o) { o.scene_ = this; });
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
}

std::vector<std::unique_ptr<GameObject>>& Scene::SiblingsOf(GameObject& object) {
  return object.parent_ != nullptr ? object.parent_->children_ : roots_;
}

// The object must still be in the list its parent_ selects, so detach it before changing parent_.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
  auto& siblings = SiblingsOf(object);
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& o) { return o.get() == &object; });
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  return self;
}

}  // namespace quorrel
