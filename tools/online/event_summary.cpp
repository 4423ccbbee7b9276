/*
 * Turns raw analytics events into a report of counts, and reads the moment from which events are
 * to count. One pass over the events fills two ordered maps, by event name and by level id, and
 * the grouping then decides which of them becomes rows. Both maps sort by text, so level "10"
 * comes before level "2".
 */
#include "tools/online/event_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>

namespace quorrel::online_tool {

std::optional<std::int64_t> ParseSinceTime(std::string_view text) {
  std::int64_t ms = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
  // The number must fill the whole text: "2027-01-31" stops at the first dash and goes on to the
  // date forms, while a bare "2027" means 2027 milliseconds.
  if (ec == std::errc() && end == text.data() + text.size()) return ms;
  std::string copy(text);
  if (!copy.empty() && copy.back() == 'Z') copy.pop_back();
  std::tm parts{};
  for (const char* form : {"%Y-%m-%dT%H:%M:%S", "%Y-%m-%dT%H:%M", "%Y-%m-%d"}) {
    // A failed attempt may leave some fields set, so each form starts from zeros.
    parts = std::tm{};
    const char* parsed = strptime(copy.c_str(), form, &parts);
    // timegm reads the parts as UTC whatever the machine's time zone: "1970-01-02" gives 86400000.
    if (parsed != nullptr && *parsed == '\0') return std::int64_t{timegm(&parts)} * 1000;
  }
  return std::nullopt;
}

namespace {

struct LevelFigures {
  std::int64_t starts = 0, completes = 0, hints = 0;
  std::vector<double> seconds;
};

JsonNode Mean(const std::vector<double>& values) {
  if (values.empty()) return JsonNode::MakeNull();
  double sum = 0;
  for (double value : values) sum += value;
  return JsonNode::MakeDouble(std::round(sum / static_cast<double>(values.size()) * 100) / 100);
}

// Takes a copy because sorting reorders it. An even count averages the middle two: 10, 20, 30, 40
// gives 25.
JsonNode Median(std::vector<double> values) {
  if (values.empty()) return JsonNode::MakeNull();
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median =
      values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return JsonNode::MakeDouble(std::round(median * 100) / 100);
}

}  // namespace

Report SummariseEvents(const std::vector<DocumentSnapshot>& events, EventGrouping grouping,
                       std::optional<std::int64_t> sinceMs) {
  std::map<std::string, std::int64_t> byName;
  std::map<std::string, LevelFigures> byLevel;
  for (const DocumentSnapshot& event : events) {
    // With a limit set, an event without a numeric time is left out; without one it counts.
    if (sinceMs &&
        !(event.Field("time_ms").IsNumber() && event.Field("time_ms").integer() >= *sinceMs))
      continue;
    const std::string name = event.Field("name").ToText();
    ++byName[name];
    if (!event.HasField("level_id")) continue;
    // Looking a level up creates its row, so a level whose events are of other names still
    // appears, with zeros.
    LevelFigures& level = byLevel[event.Field("level_id").ToText()];
    if (name == "level_start") ++level.starts;
    if (name == "hint_used") ++level.hints;
    if (name == "level_complete") {
      ++level.completes;
      const DocumentValue& seconds = event.Field("seconds");
      // A completion without a numeric time still counts as one, but stays out of the mean and
      // median.
      if (seconds.IsNumber())
        level.seconds.push_back(seconds.kind() == DocumentValue::Kind::Float
                                    ? seconds.floating()
                                    : static_cast<double>(seconds.integer()));
    }
  }
  Report report;
  if (grouping == EventGrouping::ByName) {
    report.name = "events";
    report.columns = {"name", "count"};
    for (const auto& [name, count] : byName)
      report.rows.push_back({JsonNode::MakeString(name), JsonNode::MakeInt(count)});
    return report;
  }
  report.name = "levels";
  report.columns = {"level", "starts", "completes", "hints", "mean_seconds", "median_seconds"};
  for (const auto& [level, figures] : byLevel)
    report.rows.push_back({JsonNode::MakeString(level), JsonNode::MakeInt(figures.starts),
                           JsonNode::MakeInt(figures.completes), JsonNode::MakeInt(figures.hints),
                           Mean(figures.seconds), Median(figures.seconds)});
  return report;
}

}  // namespace quorrel::online_tool
