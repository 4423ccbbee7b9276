/*
 * Hands out ids and resolves them to live addresses through a table of slots. An id matches only
 * while its generation equals its slot's. Forget raises that generation and queues the slot in
 * gFree, where NewId picks it up again, so older ids stop matching.
 */
#include "engine/object_ref.h"

#include <cstdint>
#include <vector>

namespace quorrel::object_registry {
namespace {

struct Slot {
  GameObject* object = nullptr;
  Component* component = nullptr;
  // Starts at 1 because generation 0 means no object.
  std::uint32_t generation = 1;
};

std::vector<Slot> gSlots;
std::vector<std::uint32_t> gFree;

// The pointer leads into gSlots, so don't hold it across NewId, which may reallocate.
Slot* SlotOf(ObjectId id) {
  if (!id || id.slot >= gSlots.size()) return nullptr;
  Slot& slot = gSlots[id.slot];
  return slot.generation == id.generation ? &slot : nullptr;
}

}  // namespace

ObjectId NewId() {
  if (gFree.empty()) {
    gSlots.emplace_back();
    return ObjectId{static_cast<std::uint32_t>(gSlots.size() - 1), 1};
  }
  const std::uint32_t index = gFree.back();
  gFree.pop_back();
  return ObjectId{index, gSlots[index].generation};
}

void Register(ObjectId id, GameObject& object) {
  if (Slot* slot = SlotOf(id)) slot->object = &object;
}
void Register(ObjectId id, Component& component) {
  if (Slot* slot = SlotOf(id)) slot->component = &component;
}

void Forget(ObjectId id) {
  Slot* slot = SlotOf(id);
  if (slot == nullptr) return;
  slot->object = nullptr;
  slot->component = nullptr;
  // A slot whose generations are used up is retired rather than ever naming a second object.
  if (slot->generation == UINT32_MAX) return;
  // Forgetting {5, 1} makes slot 5 answer to {5, 2}.
  ++slot->generation;
  gFree.push_back(id.slot);
}

GameObject* FindObject(ObjectId id) {
  const Slot* slot = SlotOf(id);
  return slot != nullptr ? slot->object : nullptr;
}

Component* FindComponent(ObjectId id) {
  const Slot* slot = SlotOf(id);
  return slot != nullptr ? slot->component : nullptr;
}

}  // namespace quorrel::object_registry
