#pragma once
// DIR/manifest.json: for every level file the generator wrote there, what made it (seed, job,
// position in the job, piece count, the run's settings and the tool's version), so that any
// shipped level can be made again.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace quorrel::tools {

inline constexpr const char* kManifestName = "manifest.json";

struct ManifestEntry {
  std::string file;  // file name inside the folder, with ".json"
  std::uint64_t seed = 0;
  int job = 0;
  int index = 0;  // position among the levels its job wrote; with level streams, in the run
  int pieces = 0;
  std::string version;
  // The run's settings.
  int levels = 0;
  int jobs = 1;
  int minShapes = 0;
  int maxShapes = 0;
  std::string prefix;
  int snapPasses = 1;        // "snap_passes"; absent in manifests of runs made with one pass
  bool unique = false;       // "unique": the run drew levels again until each had one solution
  std::string difficulty{};  // "difficulty": the run drew levels again until each was of it
  int generatorVersion = 1;  // "generator_version"; absent in manifests of version 1
  // What the solver found when the level was made: the ways its pieces fill the board (-1, and
  // both left out, when not known) and the search effort.
  std::int64_t solutions = -1;
  std::uint64_t effort = 0;
  // "counted_to": where the count stopped, so a count that reached it means "at least"; absent in
  // manifests counted up to 1,000.
  std::int64_t countedTo = 1000;
};

// Entries of DIR/manifest.json; none when there is no such file. The whole file is checked
// before any entry is handed out: an error naming the member ("files[3].seed must be ...") for a
// file that cannot be read as a manifest or holds an entry that generate could not make again
// within its own limits.
Result<std::vector<ManifestEntry>> ReadManifest(const std::string& folder);
// Adds the new entries, replacing older ones of the same file, and writes the file atomically.
Result<void> UpdateManifest(const std::string& folder, const std::vector<ManifestEntry>& added);

}  // namespace quorrel::tools
