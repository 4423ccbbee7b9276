#include "tools/generate_manifest.h"

#include <algorithm>

#include "framework/json_value.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quorrel::tools {
namespace {

std::string ManifestPath(const std::string& folder) {
  return files::JoinPath(folder, "manifest.json");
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
  if (e.unique) m.Add("unique", true);
  if (e.solutions >= 0) {
    m.Add("solutions", static_cast<std::int64_t>(e.solutions));
    m.Add("effort", static_cast<std::uint64_t>(e.effort));
  }
  return m;
}

}  // namespace

bool ReadManifest(const std::string& folder, std::vector<ManifestEntry>& entries,
                  std::string* error) {
  entries.clear();
  const std::string path = ManifestPath(folder);
  if (!files::Exists(path)) return true;
  const auto text = files::ReadText(path, error);
  if (!text) return false;
  const JsonParseResult parsed = ParseJson(*text);
  if (!parsed.ok() || !parsed.root["files"].IsArray()) {
    if (error != nullptr) *error = path + " is not a manifest: " + parsed.error;
    return false;
  }
  for (const JsonNode& f : parsed.root["files"].Elements()) {
    ManifestEntry e;
    e.file = f["file"].AsText();
    e.seed = static_cast<std::uint64_t>(f["seed"].AsLong());
    if (f["seed"].IsString()) e.seed = std::stoull(f["seed"].AsText());
    e.job = f["job"].AsInt();
    e.index = f["index"].AsInt();
    e.pieces = f["pieces"].AsInt();
    e.version = f["version"].AsText();
    e.levels = f["levels"].AsInt();
    e.jobs = f["jobs"].AsInt();
    e.minShapes = f["min_shapes"].AsInt();
    e.maxShapes = f["max_shapes"].AsInt();
    e.prefix = f["prefix"].AsText();
    e.unique = f["unique"].AsBool();
    if (f["solutions"].IsNumber()) {
      e.solutions = f["solutions"].AsLong();
      e.effort = static_cast<std::uint64_t>(f["effort"].AsLong());
    }
    entries.push_back(std::move(e));
  }
  return true;
}

bool UpdateManifest(const std::string& folder, const std::vector<ManifestEntry>& added,
                    std::string* error) {
  std::vector<ManifestEntry> entries;
  if (!ReadManifest(folder, entries, error)) return false;
  for (const ManifestEntry& e : added) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const ManifestEntry& old) { return old.file == e.file; });
    if (it != entries.end()) {
      *it = e;
    } else {
      entries.push_back(e);
    }
  }
  JsonList list;
  for (const ManifestEntry& e : entries) list.push_back(ToJson(e));
  JsonMap document;
  document.Add("tool", "quorrel-levels generate");
  document.Add("files", std::move(list));
  return files::WriteText(ManifestPath(folder), ConvertToJsonString(document) + "\n", error);
}

}  // namespace quorrel::tools
