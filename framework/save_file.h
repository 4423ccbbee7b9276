#pragma once
// Reading and writing the scrambled save file, with the safety net around it: every write is
// atomic, the previous good file is kept as "<save>.bak", and a file that does not read as a
// JSON object is kept aside as "<save>.corrupt" instead of being overwritten.

#include <cstdint>
#include <string>

#include "platform/json.h"

namespace quorrel {

struct SaveFileRead {
  enum class Status { Missing, Loaded, LoadedBackup, Unreadable };
  Status status = Status::Missing;
  JsonNode document;  // an object when Loaded or LoadedBackup, absent otherwise
};

// Reads `path`. A file that exists but does not unscramble to a JSON object is logged once, moved
// to "<path>.corrupt" (replacing an older one), and "<path>.bak" is read in its place.
SaveFileRead ReadSaveFile(const std::string& path, std::int32_t key);

// Writes `plainText` scrambled to `path`, first keeping the current file as "<path>.bak" when it
// reads as a JSON object. False (and an error line) when the write failed; the old file is
// then untouched.
bool WriteSaveFile(const std::string& path, const std::string& plainText, std::int32_t key);

// Unscrambles and parses a save file's text; an absent node unless it is a JSON object.
JsonNode ParseSaveText(const std::string& scrambled, std::int32_t key, std::string* error = nullptr);

}  // namespace quorrel
