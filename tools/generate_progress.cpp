/*
 * Draws a progress bar on standard error, rewriting one line in place. Update skips calls that
 * come too soon after the last drawing, while Finish draws regardless and ends the line; both do
 * nothing when disabled.
 */
#include "tools/generate_progress.h"

#include <unistd.h>

#include <string>

#include "platform/format.h"

namespace quorrel::tools {

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

GenerateProgress::GenerateProgress(int total, bool enabled)
    : total_(total),
      enabled_(enabled),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

void GenerateProgress::Update(int done) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // drawn_ lets the first call draw at once, even within 100 ms of construction.
  if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  Draw(done);
}

void GenerateProgress::Finish(int done) {
  if (!enabled_) return;
  Draw(done);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void GenerateProgress::Draw(int done) {
  drawn_ = true;
  constexpr int kWidth = 30;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  // Division rounds down: 7 of 20 gives 210 / 20 = 10 marks. A total of 0 shows a full bar.
  const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kWidth - filled), '.');
  std::string left = "--";
  if (rate > 0) left = Format("{0}s", static_cast<long>((total_ - done) / rate + 0.5));
  // The trailing spaces cover what a longer earlier line leaves behind. A rate of 3.27 shows as 33
  // / 10.0 = 3.3.
  const std::string line = Format("\r[{0}] {1}/{2} levels  {3} levels/s  {4} left   ", bar, done,
                                  total_, static_cast<long>(rate * 10 + 0.5) / 10.0, left);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace quorrel::tools
