/*
 * Cuts a square board into connected pieces by random growth and writes the result as level JSON
 * or as answer-set facts. The cut is held as one owner number per cell; both writers first pass it
 * through Pieces, which needs every cell owned and gives each piece a box and cells relative to
 * its corner.
 */
#include "bench/puzzle/cell_levels.h"

#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "platform/format.h"

namespace quorrel::bench {
namespace {

// A piece's cells relative to its lower-left corner, sorted: equal lists are equal shapes.
using Cells = std::vector<std::pair<int, int>>;

struct Piece {
  int minX;
  int minY;
  int maxX;
  int maxY;
  Cells cells;
};

std::vector<Piece> Pieces(const CellLevel& level) {
  // The minimums start at the side and the maximums at 0, so a piece's first cell replaces all
  // four.
  std::vector<Piece> pieces(static_cast<std::size_t>(level.pieces),
                            Piece{level.side, level.side, 0, 0, {}});
  for (int c = 0; c < level.side * level.side; ++c) {
    Piece& p = pieces[static_cast<std::size_t>(level.owner[static_cast<std::size_t>(c)])];
    p.minX = std::min(p.minX, c % level.side);
    p.minY = std::min(p.minY, c / level.side);
    // The maximums are exclusive: a lone cell in column 3 gives 3 and 4, hence width 1.
    p.maxX = std::max(p.maxX, c % level.side + 1);
    p.maxY = std::max(p.maxY, c / level.side + 1);
  }
  // A second pass, since a corner is final only after all cells have been seen.
  for (int c = 0; c < level.side * level.side; ++c) {
    Piece& p = pieces[static_cast<std::size_t>(level.owner[static_cast<std::size_t>(c)])];
    p.cells.emplace_back(c % level.side - p.minX, c / level.side - p.minY);
  }
  return pieces;
}

}  // namespace

// Needs 1 to side * side pieces, as each starts from a different cell.
CellLevel CutIntoCells(int pieces, int side, unsigned seed) {
  std::mt19937 random(seed);
  CellLevel level{side, pieces, std::vector<int>(static_cast<std::size_t>(side * side), -1)};
  std::vector<int> cells(level.owner.size());
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
  std::shuffle(cells.begin(), cells.end(), random);
  for (int p = 0; p < pieces; ++p)
    level.owner[static_cast<std::size_t>(cells[static_cast<std::size_t>(p)])] = p;
  // A cell joins only a piece it touches, which keeps pieces connected; passes repeat until one
  // claims nothing, and by then the board is full.
  for (bool grown = true; grown;) {
    grown = false;
    std::shuffle(cells.begin(), cells.end(), random);
    for (int cell : cells) {
      if (level.owner[static_cast<std::size_t>(cell)] >= 0) continue;
      const int x = cell % side;
      const int y = cell / side;
      const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : neighbours) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= side || n[1] >= side) continue;
        const int o = level.owner[static_cast<std::size_t>(n[1] * side + n[0])];
        if (o >= 0) {
          level.owner[static_cast<std::size_t>(cell)] = o;
          grown = true;
          break;
        }
      }
    }
  }
  return level;
}

std::string LevelText(const CellLevel& level) {
  std::string text = Format(R"({"timestamp":0,"grid_size":{0},"polygons":[)", level.side);
  const std::vector<Piece> pieces = Pieces(level);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    std::string points;
    for (const auto& [x, y] : p.cells) {
      // Cell (2,1) gives 2,1,2,2,3,1 and 2,2,3,2,3,1: two clockwise triangles sharing a diagonal,
      // relative to the bounds' corner.
      points += Format("{0}{1},{2},{1},{3},{4},{2},{1},{3},{4},{3},{4},{2}",
                       points.empty() ? "" : ",", x, y, y + 1, x + 1);
    }
    text += Format(R"({0}{"bounds":[{1},{2},{3},{4}],"triangle_points":[{5}]})", i > 0 ? "," : "",
                   p.minX, p.minY, p.maxX - p.minX, p.maxY - p.minY, points);
  }
  return text + "]}";
}

std::string AnswerSetFacts(const CellLevel& level) {
  // Only shifted copies share an entry; a turned piece with different cells is another shape.
  std::map<Cells, int> shapes;  // cells -> how many pieces have them
  for (Piece& p : Pieces(level)) {
    std::sort(p.cells.begin(), p.cells.end());
    ++shapes[p.cells];
  }
  std::string facts = Format("size({0}).\n", level.side);
  // Shape numbers follow the map's order, not the piece numbers.
  int s = 0;
  for (const auto& [cells, count] : shapes) {
    facts += Format("shape({0},{1}).\n", s, count);
    for (const auto& [x, y] : cells) facts += Format("cell({0},{1},{2}).\n", s, x, y);
    ++s;
  }
  return facts;
}

}  // namespace quorrel::bench
