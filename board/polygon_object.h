#pragma once
// The board's record of one shown piece.

#include <cstdint>

#include "platform/math.h"

namespace quorrel {

class PolygonImage;
class RectTransform;

struct PolygonObject {
  std::int32_t index = 0;                           // piece index in the level
  PolygonImage* polygonImage = nullptr;             // the piece's graphic
  RectTransform* polygonContainerMarker = nullptr;  // the piece's slot in the tray
  bool isOnBoard = false;
  Vector2 gridPosition;  // meaningful while isOnBoard
};

}  // namespace quorrel
