#pragma once
// Where the board reports its drops, and whether it may take any more.

#include <cstdint>

#include "platform/math.h"

namespace quorrel {

class IBoardListener {
 public:
  virtual ~IBoardListener() = default;
  virtual void PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) = 0;
  virtual void PolygonRemovedFromBoard(std::int32_t polygonIndex) = 0;
  // True once the level is solved: the board then lifts no piece.
  virtual bool IsBoardLocked() const { return false; }
};

}  // namespace quorrel
