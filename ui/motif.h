#pragma once
// The game's motif: a square cut into five pieces in accent colours. The home screen shows it
// above the title and the desktop icon is drawn from it (quorrel-make-icon), so both stay alike.

#include "engine/ui/palette.h"

namespace quorrel::motif {

inline constexpr float kSide = 240;   // units; origin lower left, y up
inline constexpr float kInset = 4;    // each piece is drawn this much inside its cut
inline constexpr float kRadius = 10;  // of each piece's corners

struct Piece {
  Rect cut;    // the piece's share of the square
  int accent;  // index into palette::kAccents
};

inline constexpr Piece kPieces[] = {{{0, 0, 140, 100}, 1},
                                    {{140, 0, 100, 160}, 3},
                                    {{0, 100, 80, 140}, 5},
                                    {{80, 100, 60, 60}, 6},
                                    {{80, 160, 160, 80}, 2}};

}  // namespace quorrel::motif
