#pragma once
// The scene of a level picture: for each level a board with its pieces solved, its grid lines,
// the pieces' outlines and its name, laid out as a SheetLayout says.

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "tools/render_layout.h"

namespace quorrel {
class LevelData;
class Scene;
}  // namespace quorrel

namespace quorrel::tools {

struct SheetEntry {
  std::string name;            // shown under the board
  LevelData* level = nullptr;  // playable; must outlive the scene
  // Where the pieces lie, by piece index; without it, at their own places (the solved level).
  std::optional<std::vector<Vector2>> positions;
};

void BuildSheetScene(Scene& scene, const std::vector<SheetEntry>& entries,
                     const SheetLayout& layout);

// `name` as it fits in `width` at `fontSize` or smaller (never below `smallest`): first set
// smaller, then shortened from the front with an ellipsis, since a file name's end tells levels
// apart. Measures with the UI system's fonts; unchanged without them.
struct FittedName {
  std::string text;
  float fontSize = 0;
};
FittedName FitName(const std::string& name, float fontSize, float smallest, float width);

}  // namespace quorrel::tools
