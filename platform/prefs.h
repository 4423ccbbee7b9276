#pragma once
// The key-value preference store: whole numbers and texts under text keys. Absent keys read as
// the caller's default. Sets are kept in memory and made durable by Flush(), which the engine
// calls at the end of every frame in which something changed; a crash never leaves a
// half-written store (the file is replaced atomically).

#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace quorrel {

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes pending changes; cheap when nothing changed. A failed write says why: logged once for
  // a run of failures, and not tried again until something changes (or the store closes).
  virtual Result<void> Flush() = 0;
};

// A store in memory only (tests, tools).
std::unique_ptr<Prefs> MakeMemoryPrefs();
// A store kept in `path` (normally DataFolder()/prefs.json), read once on creation. A file that
// is not a JSON object (or over 4 MiB, or not a regular file) is logged once, kept aside as
// "<path>.corrupt-<UTC time>" (the newest five such copies stay), and the store starts empty. The
// store flushes once more when destroyed.
std::unique_ptr<Prefs> MakeFilePrefs(std::string path);

}  // namespace quorrel
