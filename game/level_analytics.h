#pragma once
// The analytics events of one level played, so designers see per level how many start, how many
// finish and how long it takes: "level_start", "hint_used" and "level_complete" (with "seconds"
// of game time since the start, "hints_used" and "resets"), each with the "level_id". They go
// out through OnlineRequests, beside the lists' "category_btn" and "level_btn".

#include <cstdint>
#include <string>

namespace quorrel {

class LevelAnalytics {
 public:
  // `now` is the game time in seconds; an ad that freezes it does not count as play.
  void Started(const std::string& levelId, double now);
  void HintUsed();
  void Reset();
  void Completed(double now);

 private:
  std::string levelId_;  // empty while no level is being played
  double startedAt_ = 0;
  std::int64_t hints_ = 0;
  std::int64_t resets_ = 0;
};

}  // namespace quorrel
