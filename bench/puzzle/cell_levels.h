#pragma once
// Levels of polyomino pieces for the solver's benchmarks: a square board cut into pieces of whole
// cells grown from random seeds. Such pieces fit each other in many more ways than the
// generator's, which makes them the solver's hard case.

#include <string>
#include <vector>

namespace quorrel::bench {

struct CellLevel {
  int side = 0;
  int pieces = 0;
  std::vector<int> owner;  // the piece of each cell, row by row from the bottom
};

// The same cut for the same arguments.
CellLevel CutIntoCells(int pieces, int side, unsigned seed);

// The level file's text: each piece two triangles per cell.
std::string LevelText(const CellLevel& level);

// The level as facts for an answer-set solver: size(N). shape(S, count). cell(S, X, Y) for each
// cell of shape S at position (0, 0); pieces of the same shape share one S.
std::string AnswerSetFacts(const CellLevel& level);

}  // namespace quorrel::bench
