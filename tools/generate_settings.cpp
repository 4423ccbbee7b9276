/*
 * Checks the settings of a run and turns the text forms of a difficulty and a seed into values.
 * SettingsProblem tests one setting after another, asks DifficultyOf whether the difficulty is
 * known and ends with PrefixProblem, which builds on IsPlainName. Nothing here keeps state; the
 * first problem found comes back as text, using the caller's names for the numbers and the prefix.
 */
#include "tools/generate_settings.h"

#include <charconv>
#include <limits>

#include "platform/format.h"

namespace quorrel::tools {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name != "." && name != ".." &&
         name.find('\0') == std::string_view::npos;
}

std::optional<std::string> PrefixProblem(const std::string& prefix, const std::string& name) {
  if (prefix.empty()) return name + " must not be empty";
  if (!IsPlainName(prefix)) return name + " must be a plain file name (no folders)";
  // A hidden level is passed over by `DIR/*.json` and read as a writer's leftover temporary file.
  if (prefix.starts_with(".")) return name + " must not start with a dot (a hidden file)";
  // The first level of a run is named after the prefix alone.
  if (prefix == "manifest") return name + " manifest would write a level over manifest.json";
  return std::nullopt;
}

std::optional<std::string> SettingsProblem(const RunSettings& s, const SettingNames& names) {
  auto range = [](const std::string& name, const std::string& low, int high) {
    return Format("{0} must be a whole number from {1} to {2}", name, low, high);
  };
  if (s.levels < 1 || s.levels > kMaxLevelsLimit) return range(names.levels, "1", kMaxLevelsLimit);
  if (s.jobs < 1 || s.jobs > kMaxJobsLimit) return range(names.jobs, "1", kMaxJobsLimit);
  if (s.minShapes < kMinShapesLimit || s.minShapes > kMaxShapesLimit) {
    return range(names.minShapes, std::to_string(kMinShapesLimit), kMaxShapesLimit);
  }
  // The low end is the run's own minShapes, so that one has to be checked first; with a minimum of
  // 5 the message shows its name followed by (5).
  if (s.maxShapes < s.minShapes || s.maxShapes > kMaxShapesLimit) {
    return range(names.maxShapes, Format("{0} ({1})", names.minShapes, s.minShapes),
                 kMaxShapesLimit);
  }
  if (!s.difficulty.empty() && !DifficultyOf(s.difficulty))
    return Format("the difficulty \"{0}\" is none of easy, medium, hard", s.difficulty);
  return PrefixProblem(s.prefix, names.prefix);
}

// The ranges meet without overlapping, as moreThan is exclusive and atMost inclusive: 2.5 nodes a
// piece is easy, 2.6 is medium and 6 still medium.
std::optional<DifficultyRange> DifficultyOf(const std::string& name) {
  if (name == "easy") return DifficultyRange{0, 2.5};
  if (name == "medium") return DifficultyRange{2.5, 6};
  if (name == "hard") return DifficultyRange{6, 0};
  return std::nullopt;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  // from_chars takes no sign for an unsigned type, so "-1" cannot wrap round.
  const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12x" is refused; a value past 64 bits comes back as
  // an error code.
  if (text.empty() || code != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string SeedLimitsText() {
  return Format("a whole number from 0 to {0}", std::numeric_limits<std::uint64_t>::max());
}

}  // namespace quorrel::tools
