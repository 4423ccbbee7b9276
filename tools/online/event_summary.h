#pragma once
// Analytics events summed up for the operator: counted by name, or per level (how many started,
// how many finished and how long a finish took), from a moment on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"
#include "tools/online/report_format.h"

namespace quorrel::online_tool {

// "2027-01-31", "2027-01-31T18:30", "2027-01-31T18:30:05Z" (UTC) or milliseconds since 1970 as
// a whole number; none when it reads as neither.
std::optional<std::int64_t> ParseSinceTime(std::string_view text);

enum class EventGrouping { ByName, ByLevel };

// Events whose "time_ms" is at or after `sinceMs` (all of them when none). By name: name and
// count, by name. By level (events with a "level_id" only): level, starts ("level_start"),
// completes ("level_complete"), hints ("hint_used"), and the mean and median "seconds" of the
// completions (null with none), by level id.
Report SummariseEvents(const std::vector<DocumentSnapshot>& events, EventGrouping grouping,
                       std::optional<std::int64_t> sinceMs);

}  // namespace quorrel::online_tool
