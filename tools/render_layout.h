#pragma once
// Where a level picture puts its boards: a grid of tiles, each a board with its file name under
// it, as near square as the count allows. Pixels, origin at the top-left, y downward (as in the
// PNG); the scene flips y itself.

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quorrel::tools {

struct SheetLayout {
  int boardSize = 0;   // side of one board
  int padding = 0;     // around each board
  int labelBand = 0;   // height of the name under a board
  float fontSize = 0;  // the name's largest size; long names are set smaller
  int columns = 0;
  int rows = 0;
  int tileWidth = 0;
  int tileHeight = 0;
  int width = 0;
  int height = 0;

  static SheetLayout For(std::size_t count, int boardSize) {
    SheetLayout s;
    s.boardSize = boardSize;
    s.padding = std::max(8, static_cast<int>(std::lround(boardSize / 16.0)));
    // Below about 18 pixels the text backend cuts off glyphs under the baseline, and level names
    // are full of underscores.
    s.fontSize = static_cast<float>(std::max(18, static_cast<int>(std::lround(boardSize / 18.0))));
    s.labelBand = static_cast<int>(std::lround(s.fontSize * 1.6f));
    const auto n = static_cast<int>(count);
    s.columns = n > 0 ? static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) : 0;
    s.rows = s.columns > 0 ? (n + s.columns - 1) / s.columns : 0;
    s.tileWidth = boardSize + 2 * s.padding;
    s.tileHeight = s.padding + boardSize + s.labelBand + s.padding / 2;
    s.width = s.columns * s.tileWidth;
    s.height = s.rows * s.tileHeight;
    return s;
  }

  // The top-left corner of the board of entry `index`, row by row.
  int BoardLeft(std::size_t index) const {
    return static_cast<int>(index % static_cast<std::size_t>(columns)) * tileWidth + padding;
  }
  int BoardTop(std::size_t index) const {
    return static_cast<int>(index / static_cast<std::size_t>(columns)) * tileHeight + padding;
  }
  // The top of the name's band under that board.
  int LabelTop(std::size_t index) const { return BoardTop(index) + boardSize; }

  // Lines in proportion to the board, in whole pixels so that every line of a board looks the
  // same, never thinner than a pixel or two.
  float GridThickness() const {
    return std::max(1.0f, std::round(static_cast<float>(boardSize) / 170));
  }
  float OutlineThickness() const {
    return std::max(2.0f, std::round(static_cast<float>(boardSize) / 110));
  }
};

}  // namespace quorrel::tools
