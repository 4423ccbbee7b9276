/*
 * Keeps the figures of one level at a time: Started opens the record, hints and resets add to it,
 * and Completed sends and closes it. An empty levelId_ means no record is open, and later calls
 * are then ignored.
 */
#include "game/level_analytics.h"

#include <algorithm>
#include <cmath>

#include "game/game_context.h"
#include "game/online_requests.h"

namespace quorrel {

void LevelAnalytics::Log(const std::string& name, const DocumentFields& parameters) const {
  if (context_ != nullptr && context_->online != nullptr)
    context_->online->LogAnalyticsEvent(name, parameters);
}

// Starting over an unfinished level drops its counts without a completion event.
void LevelAnalytics::Started(const std::string& levelId, double now) {
  levelId_ = levelId;
  startedAt_ = now;
  hints_ = 0;
  resets_ = 0;
  Log("level_start", {{"level_id", DocumentValue::Text(levelId_)}});
}

void LevelAnalytics::HintUsed() {
  if (levelId_.empty()) return;
  ++hints_;
  Log("hint_used", {{"level_id", DocumentValue::Text(levelId_)}});
}

void LevelAnalytics::Reset() {
  if (!levelId_.empty()) ++resets_;
}

// A span of 12.3456 seconds is sent as 12.35; a clock behind the start gives 0.
void LevelAnalytics::Completed(double now) {
  if (levelId_.empty()) return;
  // Hundredths of a second are plenty for a designer, and keep the stored text short.
  const double seconds = std::round(std::max(0.0, now - startedAt_) * 100) / 100;
  Log("level_complete", {{"level_id", DocumentValue::Text(levelId_)},
                         {"seconds", DocumentValue::Float(seconds)},
                         {"hints_used", DocumentValue::Integer(hints_)},
                         {"resets", DocumentValue::Integer(resets_)}});
  // Closes the record, so a second completion sends nothing.
  levelId_.clear();
}

}  // namespace quorrel
