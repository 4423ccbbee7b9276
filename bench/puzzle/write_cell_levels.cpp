// Writes the solver benchmark's polyomino levels into a folder, each as a level file and as
// answer-set facts, so that another solver can be timed on the very same levels
// (bench/puzzle/answer-set-reference).
//
//   write_cell_levels OUT PIECES COUNT [SIDE]   # OUT/cells_PIECES_K.json and .lp, K = 0..COUNT-1

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/puzzle/cell_levels.h"
#include "platform/format.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: write_cell_levels OUT PIECES COUNT [SIDE]\n";
    return 2;
  }
  const std::string out = argv[1];
  const int pieces = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  const int side = argc > 4 ? std::atoi(argv[4]) : 12;
  for (int k = 0; k < count; ++k) {
    const auto level = quorrel::bench::CutIntoCells(pieces, side, static_cast<unsigned>(k));
    const std::string base = quorrel::Format("{0}/cells_{1}_{2}", out, pieces, k);
    std::ofstream(base + ".json") << quorrel::bench::LevelText(level);
    std::ofstream(base + ".lp") << quorrel::bench::AnswerSetFacts(level);
  }
  return 0;
}
