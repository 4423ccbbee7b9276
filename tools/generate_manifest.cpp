#include "tools/generate_manifest.h"

#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/json_value.h"
#include "tools/generate_settings.h"

namespace quorrel::tools {
namespace {

std::string ManifestPath(const std::string& folder) {
  return files::JoinPath(folder, kManifestName);
}

JsonValue ToJson(const ManifestEntry& e) {
  JsonMap m;
  m.Add("file", e.file);
  m.Add("seed", static_cast<std::uint64_t>(e.seed));
  m.Add("job", e.job);
  m.Add("index", e.index);
  m.Add("pieces", e.pieces);
  m.Add("version", e.version);
  m.Add("levels", e.levels);
  m.Add("jobs", e.jobs);
  m.Add("min_shapes", e.minShapes);
  m.Add("max_shapes", e.maxShapes);
  m.Add("prefix", e.prefix);
  m.Add("snap_passes", e.snapPasses);
  if (e.unique) m.Add("unique", true);
  if (!e.difficulty.empty()) m.Add("difficulty", e.difficulty);
  if (e.generatorVersion > 1) m.Add("generator_version", e.generatorVersion);
  if (e.solutions >= 0) {
    m.Add("solutions", static_cast<std::int64_t>(e.solutions));
    m.Add("effort", static_cast<std::uint64_t>(e.effort));
    if (e.countedTo != 1000) m.Add("counted_to", static_cast<std::int64_t>(e.countedTo));
  }
  return m;
}

// Reads one entry, naming the first member that is missing or wrong.
class EntryReader {
 public:
  EntryReader(const JsonNode& node, std::size_t index)
      : node_(node), where_(Format("files[{0}]", index)) {}

  std::string Name(const char* member) const { return where_ + "." + member; }

  bool Text(const char* member, std::string& out, std::string& error) const {
    const JsonNode& value = node_[member];
    if (!value.IsString()) return Wrong(member, "text", error);
    out = value.AsText();
    return true;
  }

  bool Whole(const char* member, int& out, std::string& error) const {
    const JsonNode& value = node_[member];
    const std::int64_t whole = value.AsLong();
    if (!value.IsInteger() || whole < 0 || whole > std::numeric_limits<int>::max()) {
      return Wrong(member, "a whole number from 0 to 2147483647", error);
    }
    out = static_cast<int>(whole);
    return true;
  }

  // A number, or its digits as text (large seeds written by other tools).
  bool Seed(std::uint64_t& out, std::string& error) const {
    const JsonNode& value = node_["seed"];
    std::optional<std::uint64_t> seed;
    if (value.IsInteger() || value.IsString()) seed = ParseSeed(value.AsText());
    if (!seed) return Wrong("seed", SeedLimitsText(), error);
    out = *seed;
    return true;
  }

 private:
  bool Wrong(const char* member, const std::string& what, std::string& error) const {
    error = Format("{0} must be {1}", Name(member), what);
    return false;
  }

  const JsonNode& node_;
  std::string where_;
};

// Everything generate --remake relies on: a plain file name other than the manifest's, settings
// inside the command line's own limits, and a job and position that the run can have.
bool ReadEntry(const JsonNode& node, std::size_t index, ManifestEntry& e, std::string& error) {
  const EntryReader r(node, index);
  if (!node.IsObject()) {
    error = Format("files[{0}] must be an object", index);
    return false;
  }
  if (!r.Text("file", e.file, error) || !r.Seed(e.seed, error) || !r.Whole("job", e.job, error) ||
      !r.Whole("index", e.index, error) || !r.Whole("pieces", e.pieces, error) ||
      !r.Text("version", e.version, error) || !r.Whole("levels", e.levels, error) ||
      !r.Whole("jobs", e.jobs, error) || !r.Whole("min_shapes", e.minShapes, error) ||
      !r.Whole("max_shapes", e.maxShapes, error) || !r.Text("prefix", e.prefix, error)) {
    return false;
  }
  e.snapPasses = 1;
  if (node.HasMember("snap_passes") && !r.Whole("snap_passes", e.snapPasses, error)) return false;
  if (e.snapPasses < 1 || e.snapPasses > PuzzleCreator::kMaxSnapPasses) {
    error = Format("{0} must be a whole number from 1 to {1}", r.Name("snap_passes"),
                   PuzzleCreator::kMaxSnapPasses);
    return false;
  }
  e.generatorVersion = 1;
  if (node.HasMember("generator_version") &&
      !r.Whole("generator_version", e.generatorVersion, error)) {
    return false;
  }
  if (e.generatorVersion < 1 || e.generatorVersion > kGeneratorVersionOfNewRuns) {
    error = Format("{0} must be a whole number from 1 to {1}", r.Name("generator_version"),
                   kGeneratorVersionOfNewRuns);
    return false;
  }
  // What the solver found is a record only: read when present, never needed to make the level.
  e.unique = node["unique"].AsBool();
  e.difficulty = node["difficulty"].AsText();
  if (!e.difficulty.empty() && !DifficultyOf(e.difficulty)) {
    error = Format("{0} must be easy, medium or hard", r.Name("difficulty"));
    return false;
  }
  if (node["solutions"].IsInteger() && node["effort"].IsInteger()) {
    e.solutions = node["solutions"].AsLong();
    e.effort = static_cast<std::uint64_t>(node["effort"].AsLong());
    if (node["counted_to"].IsInteger()) e.countedTo = node["counted_to"].AsLong();
  }
  if (e.file == kManifestName) {
    error = r.Name("file") + " names the manifest itself";
    return false;
  }
  if (!IsPlainName(e.file) || !e.file.ends_with(".json") || e.file.size() == 5) {
    error = r.Name("file") + " must be a plain file name ending in .json";
    return false;
  }
  const SettingNames names{r.Name("levels"), r.Name("jobs"), r.Name("min_shapes"),
                           r.Name("max_shapes"), r.Name("prefix")};
  if (auto problem = SettingsProblem(
          {e.levels, e.jobs, e.minShapes, e.maxShapes, e.prefix, e.snapPasses}, names)) {
    error = *problem;
    return false;
  }
  if (e.job >= e.jobs) {
    error = Format("{0} must be below {1} ({2})", r.Name("job"), r.Name("jobs"), e.jobs);
    return false;
  }
  if (e.index >= e.levels) {
    error = Format("{0} must be below {1} ({2})", r.Name("index"), r.Name("levels"), e.levels);
    return false;
  }
  if (e.pieces < e.minShapes || e.pieces > e.maxShapes) {
    error = Format("{0} must be from {1} to {2}", r.Name("pieces"), e.minShapes, e.maxShapes);
    return false;
  }
  return true;
}

}  // namespace

bool ReadManifest(const std::string& folder, std::vector<ManifestEntry>& entries,
                  std::string* error) {
  entries.clear();
  const std::string path = ManifestPath(folder);
  if (!files::Exists(path)) return true;
  constexpr std::size_t kMaxManifestBytes = std::size_t{16} << 20;  // a line per level file
  const Result<std::string> text = files::ReadText(path, kMaxManifestBytes);
  if (!text) {
    if (error != nullptr) *error = text.error();
    return false;
  }
  Result<JsonNode> parsed = ParseJson(text.value());
  std::string problem = parsed.error();
  const JsonNode manifest = std::move(parsed).ValueOr({});
  if (problem.empty() && !manifest["files"].IsArray()) problem = "files must be a list";
  const auto& list = manifest["files"].Elements();
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t i = 0; problem.empty() && i < list.size(); ++i) {
    ManifestEntry e;
    if (!ReadEntry(list[i], i, e, problem)) break;
    const auto [earlier, fresh] = seen.emplace(e.file, i);
    if (!fresh) {
      problem = Format("files[{0}].file repeats files[{1}].file ({2})", i, earlier->second, e.file);
      break;
    }
    entries.push_back(std::move(e));
  }
  if (problem.empty()) return true;
  entries.clear();
  if (error != nullptr) *error = path + " is not a manifest: " + problem;
  return false;
}

bool UpdateManifest(const std::string& folder, const std::vector<ManifestEntry>& added,
                    std::string* error) {
  std::vector<ManifestEntry> entries;
  if (!ReadManifest(folder, entries, error)) return false;
  // By file name, so each new entry replaces its old one in one look-up.
  std::unordered_map<std::string, std::size_t> at;
  at.reserve(entries.size() + added.size());
  for (std::size_t i = 0; i < entries.size(); ++i) at.emplace(entries[i].file, i);
  for (const ManifestEntry& e : added) {
    const auto [it, fresh] = at.emplace(e.file, entries.size());
    if (fresh) {
      entries.push_back(e);
    } else {
      entries[it->second] = e;
    }
  }
  JsonList list;
  list.reserve(entries.size());
  for (const ManifestEntry& e : entries) list.push_back(ToJson(e));
  JsonMap document;
  document.Add("tool", "quorrel-levels generate");
  document.Add("files", std::move(list));
  const Result<void> written =
      files::WriteText(ManifestPath(folder), ConvertToJsonString(document) + "\n");
  if (!written && error != nullptr) *error = written.error();
  return written.ok();
}

}  // namespace quorrel::tools
