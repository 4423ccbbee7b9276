#pragma once
// Base of the single-instance services (GameManager, SaveManager, ...). The first object of a
// type to awake takes the type's slot; later ones log a warning and leave it alone. Instance()
// reads the slot, and when it is empty looks for an object of the type in the scene.
// Subclasses that override Awake call SingletonComponent<T>::Awake() first.

#include <string>
#include <typeindex>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/type_name.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

template <typename T>
class SingletonComponent : public Behaviour {
 public:
  static T* Instance() {
    Engine* engine = Engine::TryGet();
    if (engine == nullptr) return nullptr;
    if (Component* held = engine->instanceSlots().Get(typeid(T))) return static_cast<T*>(held);
    if (Scene* scene = engine->activeScene()) {
      if (T* found = scene->FindObjectOfType<T>()) {
        engine->instanceSlots().Set(typeid(T), found);
        return found;
      }
    }
    log::Warning(Format("[SingletonComponent] Returning null instance for component of type {0}.",
                        TypeName<T>()));
    return nullptr;
  }

  static bool Exists() {
    Engine* engine = Engine::TryGet();
    return engine != nullptr && engine->instanceSlots().Get(typeid(T)) != nullptr;
  }

  void Awake() override {
    InstanceSlots& slots = Engine::Get().instanceSlots();
    if (Component* held = slots.Get(typeid(T)); held != nullptr && held != this) {
      log::Warning(std::string("[SingletonComponent] Instance already set for type ") +
                   std::string(TypeName<T>()));
      return;
    }
    slots.Set(typeid(T), static_cast<T*>(this));
  }
};

}  // namespace quorrel
