/*
 * Keeps the record, in a folder's manifest, of which level file came from which seed, settings and
 * place in a run, so that generate can plan --remake and --resume from it. Reading goes from the
 * file's text through a JSON tree to checked entries and stops at the first problem, so callers
 * get a full list or an error. Updating reads the manifest again, merges new entries by file name
 * and writes the whole document back. The writing and reading halves must agree on member names
 * and on the defaults of members left out.
 */
#include "tools/generate_manifest.h"

#include <limits>
#include <optional>
#include <string_view>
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
  // Left out at its default, as are difficulty and generator_version below; ReadEntry turns a
  // missing member back into the same value, so an entry survives being read and rewritten by
  // UpdateManifest.
  if (e.unique) m.Add("unique", true);
  if (!e.difficulty.empty()) m.Add("difficulty", e.difficulty);
  if (e.generatorVersion > 1) m.Add("generator_version", e.generatorVersion);
  // A negative count means there is no solver result to record, so neither solutions nor effort is
  // written.
  if (e.solutions >= 0) {
    m.Add("solutions", static_cast<std::int64_t>(e.solutions));
    m.Add("effort", static_cast<std::uint64_t>(e.effort));
    if (e.countedTo != 1000) m.Add("counted_to", static_cast<std::int64_t>(e.countedTo));
  }
  return m;
}

// Reads one entry's members, naming the first that is missing or wrong.
class EntryReader {
 public:
  // Keeps a reference to the node, so the parsed document must outlive the reader. For index 3 the
  // prefix is files[3], and Name("seed") gives files[3].seed.
  EntryReader(const JsonNode& node, std::size_t index)
      : node_(node), where_(Format("files[{0}]", index)) {}

  std::string Name(const char* member) const { return where_ + "." + member; }

  Result<void> Text(const char* member, std::string& out) const {
    const JsonNode& value = node_[member];
    if (!value.IsString()) return Wrong(member, "text");
    out = value.AsText();
    return {};
  }

  Result<void> Whole(const char* member, int& out) const {
    const JsonNode& value = node_[member];
    const std::int64_t whole = value.AsLong();
    // The range is tested while the value is still 64 bits wide; narrowing first could turn
    // 4294967297 into 1 and let it pass.
    if (!value.IsInteger() || whole < 0 || whole > std::numeric_limits<int>::max()) {
      return Wrong(member, "a whole number from 0 to 2147483647");
    }
    out = static_cast<int>(whole);
    return {};
  }

  // A number, or its digits as text (large seeds written by other tools).
  Result<void> Seed(std::uint64_t& out) const {
    const JsonNode& value = node_["seed"];
    std::optional<std::uint64_t> seed;
    // Goes through the digits instead of AsLong, because a seed may be as large as
    // 18446744073709551615, beyond a signed 64-bit integer.
    if (value.IsInteger() || value.IsString()) seed = ParseSeed(value.AsText());
    if (!seed) return Wrong("seed", SeedLimitsText());
    out = *seed;
    return {};
  }

 private:
  Error Wrong(const char* member, const std::string& what) const {
    return Error{Format("{0} must be {1}", Name(member), what)};
  }

  const JsonNode& node_;
  std::string where_;
};

// Everything generate --remake relies on: a plain file name other than the manifest's, settings
// inside the command line's own limits, and a job and position that the run can have.
Result<ManifestEntry> ReadEntry(const JsonNode& node, std::size_t index) {
  if (!node.IsObject()) return Error{Format("files[{0}] must be an object", index)};
  const EntryReader r(node, index);
  ManifestEntry e;
  QUORREL_TRY(r.Text("file", e.file));
  QUORREL_TRY(r.Seed(e.seed));
  QUORREL_TRY(r.Whole("job", e.job));
  QUORREL_TRY(r.Whole("index", e.index));
  QUORREL_TRY(r.Whole("pieces", e.pieces));
  QUORREL_TRY(r.Text("version", e.version));
  QUORREL_TRY(r.Whole("levels", e.levels));
  QUORREL_TRY(r.Whole("jobs", e.jobs));
  QUORREL_TRY(r.Whole("min_shapes", e.minShapes));
  QUORREL_TRY(r.Whole("max_shapes", e.maxShapes));
  QUORREL_TRY(r.Text("prefix", e.prefix));
  // An entry without the member counts as one pass; the range check below runs on the default as
  // well.
  e.snapPasses = 1;
  if (node.HasMember("snap_passes")) QUORREL_TRY(r.Whole("snap_passes", e.snapPasses));
  if (e.snapPasses < 1 || e.snapPasses > PuzzleCreator::kMaxSnapPasses) {
    return Error{Format("{0} must be a whole number from 1 to {1}", r.Name("snap_passes"),
                        PuzzleCreator::kMaxSnapPasses)};
  }
  // A missing member means version 1, whose levels PlanRemake rebuilds job by job instead of from
  // level streams.
  e.generatorVersion = 1;
  if (node.HasMember("generator_version"))
    QUORREL_TRY(r.Whole("generator_version", e.generatorVersion));
  if (e.generatorVersion < 1 || e.generatorVersion > kGeneratorVersionOfNewRuns) {
    return Error{Format("{0} must be a whole number from 1 to {1}", r.Name("generator_version"),
                        kGeneratorVersionOfNewRuns)};
  }
  // What the solver found is a record only: read when present, never needed to make the level.
  e.unique = node["unique"].AsBool();
  e.difficulty = node["difficulty"].AsText();
  if (!e.difficulty.empty() && !DifficultyOf(e.difficulty))
    return Error{Format("{0} must be easy, medium or hard", r.Name("difficulty"))};
  // Taken as a pair, the way ToJson writes them; if either is missing, both keep the values
  // ManifestEntry starts with.
  if (node["solutions"].IsInteger() && node["effort"].IsInteger()) {
    e.solutions = node["solutions"].AsLong();
    e.effort = static_cast<std::uint64_t>(node["effort"].AsLong());
    if (node["counted_to"].IsInteger()) e.countedTo = node["counted_to"].AsLong();
  }
  if (e.file == kManifestName) return Error{r.Name("file") + " names the manifest itself"};
  // The size test refuses a bare ".json": PlanRemake cuts the last five characters off and would
  // be left with an empty name.
  if (!IsPlainName(e.file) || !e.file.ends_with(".json") || e.file.size() == 5)
    return Error{r.Name("file") + " must be a plain file name ending in .json"};
  const SettingNames names{r.Name("levels"), r.Name("jobs"), r.Name("min_shapes"),
                           r.Name("max_shapes"), r.Name("prefix")};
  // Passes the member paths as setting names, so a problem reads files[3].levels where the command
  // line would say --levels.
  if (auto problem = SettingsProblem(
          {e.levels, e.jobs, e.minShapes, e.maxShapes, e.prefix, e.snapPasses}, names)) {
    return Error{*problem};
  }
  // Jobs count from 0: with jobs at 4, job may be 0 to 3.
  if (e.job >= e.jobs)
    return Error{Format("{0} must be below {1} ({2})", r.Name("job"), r.Name("jobs"), e.jobs)};
  // The index is the level's place in the run for level streams, but its place within the job for
  // version 1; the run's level count bounds both.
  if (e.index >= e.levels) {
    return Error{
        Format("{0} must be below {1} ({2})", r.Name("index"), r.Name("levels"), e.levels)};
  }
  // Comes after SettingsProblem, so the two bounds compared against have themselves been checked.
  if (e.pieces < e.minShapes || e.pieces > e.maxShapes) {
    return Error{Format("{0} must be from {1} to {2}", r.Name("pieces"), e.minShapes, e.maxShapes)};
  }
  return e;
}

// The entries of a manifest's text, or the first thing wrong with it.
Result<std::vector<ManifestEntry>> ReadEntries(std::string_view text) {
  const Result<JsonNode> parsed = ParseJson(text);
  if (!parsed) return Error{parsed.error()};
  const JsonNode& list = parsed.value()["files"];
  if (!list.IsArray()) return Error{"files must be a list"};
  std::vector<ManifestEntry> entries;
  // Maps a file name to the position of its entry. Names must be unique because UpdateManifest
  // finds the entry to replace by name.
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    Result<ManifestEntry> e = ReadEntry(list[i], i);
    if (!e) return Error{e.error()};
    // emplace leaves an existing key alone, so on a repeat earlier still points at the first
    // entry, whose position the message gives. The name is copied as the key, which lets the entry
    // be moved away below.
    const auto [earlier, fresh] = seen.emplace(e.value().file, i);
    if (!fresh) {
      return Error{Format("files[{0}].file repeats files[{1}].file ({2})", i, earlier->second,
                          e.value().file)};
    }
    entries.push_back(std::move(e).value());
  }
  return entries;
}

}  // namespace

Result<std::vector<ManifestEntry>> ReadManifest(const std::string& folder) {
  const std::string path = ManifestPath(folder);
  // A folder without a manifest is no error: a first run starts from an empty list, while
  // PlanRemake and PlanResume refuse the empty list themselves.
  if (!files::Exists(path)) return std::vector<ManifestEntry>{};
  constexpr std::size_t kMaxManifestBytes = std::size_t{16} << 20;  // a line per level file
  const Result<std::string> text = files::ReadText(path, kMaxManifestBytes);
  if (!text) return Error{text.error()};
  Result<std::vector<ManifestEntry>> entries = ReadEntries(text.value());
  if (!entries) return Error{path + " is not a manifest: " + entries.error()};
  return entries;
}

Result<void> UpdateManifest(const std::string& folder, const std::vector<ManifestEntry>& added) {
  // Read afresh on each call, so with several runs the second update includes what the first
  // recorded. A manifest that cannot be read ends the update before anything is written. Nothing
  // here guards the gap between reading and writing; RunGenerate holds the folder lock across it.
  Result<std::vector<ManifestEntry>> read = ReadManifest(folder);
  if (!read) return Error{read.error()};
  std::vector<ManifestEntry> entries = std::move(read).value();
  // By file name, so each new entry replaces its old one in one look-up.
  std::unordered_map<std::string, std::size_t> at;
  at.reserve(entries.size() + added.size());
  for (std::size_t i = 0; i < entries.size(); ++i) at.emplace(entries[i].file, i);
  for (const ManifestEntry& e : added) {
    // entries.size() is the position push_back is about to fill, so it must be taken before the
    // push. With A and B on record, adding B and C replaces position 1 and puts C at 2; the order
    // of old entries is kept, and a name repeated within added ends with its last entry.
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
  return files::WriteText(ManifestPath(folder), ConvertToJsonString(document) + "\n");
}

}  // namespace quorrel::tools
