#pragma once
// The slots of single-instance services, one per type. Unloading a scene clears them all, so a
// fresh scene (or a test) starts with every slot empty.

#include <typeindex>
#include <unordered_map>

namespace quorrel {

class Component;

class InstanceSlots {
 public:
  Component* Get(std::type_index type) const {
    auto it = slots_.find(type);
    return it == slots_.end() ? nullptr : it->second;
  }
  void Set(std::type_index type, Component* instance) { slots_[type] = instance; }
  // Frees every slot held by `instance` (it is being destroyed).
  void Release(const Component* instance) {
    for (auto it = slots_.begin(); it != slots_.end();) {
      it = it->second == instance ? slots_.erase(it) : std::next(it);
    }
  }
  void Clear() { slots_.clear(); }
  bool empty() const { return slots_.empty(); }

 private:
  std::unordered_map<std::type_index, Component*> slots_;
};

}  // namespace quorrel
