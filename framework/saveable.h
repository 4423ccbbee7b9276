#pragma once
// A service that keeps a section of the save file.

#include <string>

#include "platform/json_value.h"

namespace quorrel {

class ISaveable {
 public:
  virtual ~ISaveable() = default;
  // The section's name; unique among the registered objects.
  virtual std::string SaveId() const = 0;
  // The section's content. Called while the scene unloads too, so it must not rely on other
  // services still being there.
  virtual JsonMap Save() = 0;
};

}  // namespace quorrel
