/*
 * Hands out copies of one template and takes them back, keeping idle ones hidden for reuse.
 * GetObject picks an idle marker from poolObjects_ or has CreateObject make one, then shows it;
 * ReturnObjectToPool reparents it, hides it and marks it idle again. The list and the markers'
 * pool pointers refer to each other, so whichever side goes first clears the other's link.
 */
#include "framework/object_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "platform/log.h"

namespace quorrel {

namespace {
void Hide(PoolObject& p, PoolBehaviour behaviour) {
  if (CanvasGroup* group = p.opacityGroup.Get();
      behaviour == PoolBehaviour::Transparent && group != nullptr) {
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
  } else if (behaviour == PoolBehaviour::Deactivate) {
    p.gameObject().SetActive(false);
  }
}

// Must mirror Hide field for field: anything Hide sets and this leaves alone would stay on the
// object when it is handed out again.
void Show(PoolObject& p, PoolBehaviour behaviour) {
  if (CanvasGroup* group = p.opacityGroup.Get();
      behaviour == PoolBehaviour::Transparent && group != nullptr) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  } else if (behaviour == PoolBehaviour::Deactivate) {
    p.gameObject().SetActive(true);
  }
}
}  // namespace

void PoolObject::OnDestroy() {
  if (pool != nullptr) pool->Forget(*this);
  pool = nullptr;
}

// The scene is fixed here, so later copies go to the same one even after the parent is destroyed.
// An initialSize of zero or less makes nothing up front.
ObjectPool::ObjectPool(ObjectTemplate objectTemplate_, int initialSize, GameObject* parent_,
                       PoolBehaviour poolBehaviour_)
    : objectTemplate(std::move(objectTemplate_)),
      parent(parent_),
      poolBehaviour(poolBehaviour_),
      scene_(parent_ != nullptr ? &parent_->scene() : Engine::Get().activeScene()) {
  for (int i = 0; i < initialSize; ++i) CreateObject();
}

ObjectPool::~ObjectPool() {
  // The objects outlive the pool (the scene owns them); they stop pointing at it.
  for (PoolObject* p : poolObjects_) p->pool = nullptr;
}

Scene& ObjectPool::scene() const {
  return *scene_;
}

GameObject* ObjectPool::IdleParent() const {
  // A parent destroyed meanwhile took its idle children with it; new ones wait at the root.
  return parent.Get();
}

PoolObject& ObjectPool::CreateObject() {
  GameObject& object = scene().Instantiate(objectTemplate, IdleParent());
  PoolObject& marker = object.AddComponent<PoolObject>();
  marker.pool = this;
  if (poolBehaviour == PoolBehaviour::Transparent) {
    CanvasGroup* group = object.GetComponent<CanvasGroup>();
    // A group already on the template is reused, and from then on Hide and Show overwrite its
    // alpha and input flags.
    marker.opacityGroup = group != nullptr ? *group : object.AddComponent<CanvasGroup>();
  }
  poolObjects_.push_back(&marker);
  // Comes after the group is set, because Hide works through opacityGroup. A new object therefore
  // starts idle, and GetObject has to show it like a reused one.
  ReturnObjectToPool(marker);
  return marker;
}

void ObjectPool::Forget(PoolObject& poolObject) {
  std::erase(poolObjects_, &poolObject);
}

GameObject& ObjectPool::GetObject() {
  bool instantiated = false;
  return GetObject(instantiated);
}

GameObject& ObjectPool::GetObject(bool& instantiated) {
  instantiated = false;
  PoolObject* found = nullptr;
  // The first idle object in creation order wins: with the first of three in use and the others
  // idle, the second is handed out. The search is linear in the pool's size.
  for (PoolObject* p : poolObjects_) {
    if (p->isInPool) {
      found = p;
      break;
    }
  }
  if (found == nullptr) {
    found = &CreateObject();
    instantiated = true;
  }
  Show(*found, poolBehaviour);
  found->isInPool = false;
  return found->gameObject();
}

GameObject& ObjectPool::GetObject(GameObject* newParent) {
  bool instantiated = false;
  return GetObject(newParent, instantiated);
}

GameObject& ObjectPool::GetObject(GameObject* newParent, bool& instantiated) {
  GameObject& object = GetObject(instantiated);
  object.SetParent(newParent);
  return object;
}

void ObjectPool::ReturnObjectToPool(PoolObject& poolObject) {
  poolObject.gameObject().SetParent(IdleParent());
  Hide(poolObject, poolBehaviour);
  poolObject.isInPool = true;
}

void ObjectPool::ReturnObjectToPool(GameObject& object) {
  PoolObject* marker = object.GetComponent<PoolObject>();
  if (marker == nullptr || marker->pool == nullptr) {
    log::Warning("[ObjectPool] Object " + object.name() + " does not belong to any pool");
    return;
  }
  marker->pool->ReturnObjectToPool(*marker);
}

void ObjectPool::ReturnChildObjectsToPool(GameObject& container) {
  // Returning a child moves it out of the container, so counting down keeps the remaining indices
  // valid. The check below covers a return that removed more than one child. Children without a
  // pool stay where they are.
  for (std::size_t i = container.childCount(); i-- > 0;) {
    if (i >= container.childCount()) continue;
    ReturnObjectToPool(container.GetChild(i));
  }
}

void ObjectPool::ReturnAllObjectsToPool() {
  // Loops over a copy, so a change to poolObjects_ along the way cannot invalidate the iteration.
  const std::vector<PoolObject*> all = poolObjects_;
  for (PoolObject* p : all) ReturnObjectToPool(*p);
}

void ObjectPool::DestroyAllObjects() {
  // Destroying runs each marker's OnDestroy, which would edit the list under the loop.
  const std::vector<PoolObject*> all = std::move(poolObjects_);
  poolObjects_.clear();
  for (PoolObject* p : all) {
    // With the link cleared, OnDestroy skips Forget. The emptied pool stays usable: the next
    // GetObject makes a new object.
    p->pool = nullptr;
    if (!p->gameObject().isDestroyed()) scene().Destroy(p->gameObject());
  }
}

GameObject& ObjectPool::CreatePoolContainer(GameObject* containerParent, const std::string& name) {
  Scene& scene =
      containerParent != nullptr ? containerParent->scene() : *Engine::Get().activeScene();
  GameObject& container = scene.CreateObject(name, containerParent);
  container.SetActive(false);
  return container;
}

}  // namespace quorrel
