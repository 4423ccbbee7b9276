#pragma once
// Reuses UI objects that come and go often (piece images, list rows, spawned effects): a pool
// makes copies of one template on demand, hands them out, takes them back and keeps them hidden
// until they are needed again. It never destroys objects on its own and never shrinks.
//
// A pool is a plain object owned by the component that uses it. Objects it made remember it
// through their PoolObject marker; a marker whose pool has gone (or an object destroyed by
// someone else) is forgotten on both sides, so neither ever reaches freed memory.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {

class CanvasGroup;
class ObjectPool;

enum class PoolBehaviour {
  Deactivate = 0,   // an idle object is deactivated
  Transparent = 1,  // an idle object stays active under a fully transparent, inert opacity group
};

// The marker on every object a pool makes.
class PoolObject : public Behaviour {
 public:
  bool isInPool = false;
  ObjectPool* pool = nullptr;
  ObjectRef<CanvasGroup> opacityGroup;  // Transparent pools only

  void OnDestroy() override;
};

class ObjectPool {
 public:
  ObjectPool(ObjectTemplate objectTemplate, int initialSize, GameObject* parent,
             PoolBehaviour poolBehaviour);
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  ObjectTemplate objectTemplate;
  ObjectRef<GameObject> parent;  // where idle objects wait
  PoolBehaviour poolBehaviour = PoolBehaviour::Deactivate;

  // An idle object made visible and handed out (made now when none is idle). The variants with
  // a parent move it there, keeping its local layout values.
  GameObject& GetObject();
  GameObject& GetObject(bool& instantiated);
  GameObject& GetObject(GameObject* newParent);
  GameObject& GetObject(GameObject* newParent, bool& instantiated);
  template <typename T>
  T* GetObject() {
    return GetObject().GetComponent<T>();
  }
  template <typename T>
  T* GetObject(bool& instantiated) {
    return GetObject(instantiated).GetComponent<T>();
  }
  template <typename T>
  T* GetObject(GameObject* newParent) {
    return GetObject(newParent).GetComponent<T>();
  }
  template <typename T>
  T* GetObject(GameObject* newParent, bool& instantiated) {
    return GetObject(newParent, instantiated).GetComponent<T>();
  }

  void ReturnObjectToPool(PoolObject& poolObject);
  // Any pooled object, whatever its pool; a warning and nothing else for one no pool made.
  static void ReturnObjectToPool(GameObject& object);
  // Every child of `container`, last to first.
  static void ReturnChildObjectsToPool(GameObject& container);
  void ReturnAllObjectsToPool();
  void DestroyAllObjects();
  // A new deactivated object under `containerParent`: everything under it is hidden.
  static GameObject& CreatePoolContainer(GameObject* containerParent, const std::string& name);

  // Every live object made, in the order made.
  const std::vector<PoolObject*>& poolObjects() const { return poolObjects_; }

 private:
  friend class PoolObject;
  PoolObject& CreateObject();
  void Forget(PoolObject& poolObject);
  Scene& scene() const;
  GameObject* IdleParent() const;

  Scene* scene_;
  std::vector<PoolObject*> poolObjects_;
};

}  // namespace quorrel
