#pragma once
// Finding things on screen the way a player sees them, for automation: the control a script
// means by a name or by the text on it.

#include <optional>
#include <string>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class GameObject;
class Scene;

// Marks a part of the screen whose controls a script reaches by their object names only, never by
// their labels: an ad's creative shows texts (a promoted pack's name) that mean another control.
class FoundByNameOnly : public Component {};

struct ClickTarget {
  GameObject* object = nullptr;
  Vector2 centre;  // reference-screen units
};

// The first visible, usable control (a button or toggle that can be pressed now, not under a
// transparent or input-blocking group, its centre inside every clip above it and not covered
// there by anything else) whose object is named `nameOrText`, or else whose label (a text at or
// under it) reads `nameOrText`, skipping controls at or under a FoundByNameOnly; the topmost
// first. Nothing when none matches.
std::optional<ClickTarget> FindClickTarget(const Scene& scene, const std::string& nameOrText);

// Whether a press at `screenPoint` reaches `object` (or something under it) rather than whatever
// is drawn over it there (a popup's dimming layer, another control). True without a UI system.
bool ReachesAt(const GameObject& object, Vector2 screenPoint);

}  // namespace quorrel
