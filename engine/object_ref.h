#pragma once
// Ids of scene objects and components, and references that hold an id instead of an address. An
// id is a slot in the registry and the slot's generation: destroying the object frees the slot
// and moves its generation on, so an id is never reused and a reference resolves, in constant
// time, to the live object or to nothing — once its object is destroyed (or its scene unloaded)
// it never finds anything again, even when a new object takes the same slot or address.
//
// The rule: keep an ObjectRef wherever a reference outlives the current call and may outlive its
// object (a reward target, a subscriber, anything handed over at run time). Objects wired when
// the scene is built and destroyed with it (a screen's own buttons, a builder's fields) may hold
// raw pointers; a raw pointer otherwise lives only for the length of a call.
//
//   ObjectRef<Text> label(text);
//   ...later...
//   if (Text* text = label.Get()) text->SetText("3");

#include <cstdint>
#include <type_traits>

namespace quorrel {

class Component;
class GameObject;

struct ObjectId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0 is no object
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ObjectId&) const = default;
};

// Main thread only, like the scene itself.
namespace object_registry {
ObjectId NewId();
void Register(ObjectId id, GameObject& object);
void Register(ObjectId id, Component& component);
// Frees the id's slot; an id already forgotten is left alone.
void Forget(ObjectId id);
// The live object or component of `id`; null when it never was or has been destroyed.
GameObject* FindObject(ObjectId id);
Component* FindComponent(ObjectId id);
}  // namespace object_registry

template <typename T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(T& target) : id_(target.id()) {}  // NOLINT: implicit, like taking an address
  ObjectRef(T* target) : id_(target != nullptr ? target->id() : ObjectId{}) {}  // NOLINT

  T* Get() const {
    if constexpr (std::is_same_v<T, GameObject>) {
      return object_registry::FindObject(id_);
    } else {
      static_assert(std::is_base_of_v<Component, T>,
                    "ObjectRef refers to game objects and components");
      // The id was taken from a T, and a slot's generation names one object only.
      return static_cast<T*>(object_registry::FindComponent(id_));
    }
  }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }
  bool operator==(const ObjectRef&) const = default;

 private:
  ObjectId id_;
};

}  // namespace quorrel
