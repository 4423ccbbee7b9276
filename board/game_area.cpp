/*
 * Defines the board's destructor out of line, with ObjectPool's full type in view.
 */
#include "board/game_area.h"

#include "board/grid_image.h"
#include "framework/object_pool.h"

namespace quorrel {

GameArea::~GameArea() = default;

}  // namespace quorrel
