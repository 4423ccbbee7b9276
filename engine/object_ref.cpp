/*
 * Hands out serials and maps them to live objects and components, so a stale id finds nothing.
 */
#include "engine/object_ref.h"

#include <unordered_map>

namespace quorrel::object_registry {
namespace {

// Shared by both maps and raised before use: the first id is 1, and 0 stays free for no object.
std::uint64_t gLastSerial = 0;
std::unordered_map<std::uint64_t, GameObject*> gObjects;
std::unordered_map<std::uint64_t, Component*> gComponents;

}  // namespace

ObjectId NewId() {
  return ObjectId{++gLastSerial};
}

void Register(ObjectId id, GameObject& object) {
  gObjects[id.serial] = &object;
}
void Register(ObjectId id, Component& component) {
  gComponents[id.serial] = &component;
}

// Runs at destruction and again in the destructor; erasing an absent serial does nothing.
void Forget(ObjectId id) {
  gObjects.erase(id.serial);
  gComponents.erase(id.serial);
}

GameObject* FindObject(ObjectId id) {
  const auto it = gObjects.find(id.serial);
  return it == gObjects.end() ? nullptr : it->second;
}

Component* FindComponent(ObjectId id) {
  const auto it = gComponents.find(id.serial);
  return it == gComponents.end() ? nullptr : it->second;
}

}  // namespace quorrel::object_registry
