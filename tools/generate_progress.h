#pragma once
// The progress line of `generate` on standard error: levels done of all, rate and time left.
// Drawn only on a terminal, at most ten times a second.

#include <chrono>
#include <cstdio>

namespace quorrel::tools {

class GenerateProgress {
 public:
  GenerateProgress(int total, bool enabled);
  void Update(int done);  // redraws when due
  void Finish(int done);  // last redraw and the line end

 private:
  void Draw(int done);

  int total_;
  bool enabled_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool drawn_ = false;
};

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace quorrel::tools
