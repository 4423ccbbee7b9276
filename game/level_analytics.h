#pragma once
// The analytics events of one level played, so designers see per level how many start, how many
// finish and how long it takes: "level_start", "hint_used" and "level_complete" (with "seconds"
// of game time since the start, "hints_used" and "resets"), each with the "level_id". They go
// out through the scene's OnlineRequests, beside the lists' "category_btn" and "level_btn".

#include <cstdint>
#include <string>

#include "platform/document.h"

namespace quorrel {

class GameContext;

class LevelAnalytics {
 public:
  // The events go to the online manager `context` holds when they happen; none: they are dropped.
  void SetContext(const GameContext* context) { context_ = context; }
  // `now` is the game time in seconds; an ad that freezes it does not count as play.
  void Started(const std::string& levelId, double now);
  void HintUsed();
  void Reset();
  void Completed(double now);

 private:
  void Log(const std::string& name, const DocumentFields& parameters) const;

  const GameContext* context_ = nullptr;
  std::string levelId_;  // empty while no level is being played
  double startedAt_ = 0;
  std::int64_t hints_ = 0;
  std::int64_t resets_ = 0;
};

}  // namespace quorrel
