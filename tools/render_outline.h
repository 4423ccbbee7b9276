#pragma once
// The level pictures draw the board's own piece outline.

#include "board/piece_outline.h"

namespace quorrel::tools {
using quorrel::BoundaryEdges;
using quorrel::OutlineEdge;
using quorrel::PieceOutline;
}  // namespace quorrel::tools
