#pragma once
// The pointer's shapes the game asks for: the arrow, and the hand over what can be pressed or
// dragged.

#include <string_view>

namespace quorrel {

enum class CursorShape { Arrow, Hand };

constexpr std::string_view CursorName(CursorShape shape) {
  return shape == CursorShape::Hand ? "hand" : "arrow";
}

}  // namespace quorrel
