#pragma once
// Reading and writing the scrambled save file, with the safety net around it: every write is
// atomic, the previous good file is kept as "<save>.bak", and a file that does not read as a
// JSON object is kept aside as "<save>.corrupt-<UTC time>" (the newest kKeptCorruptSaves of them)
// instead of being overwritten.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

// A save holds a few sections of identifiers and numbers; anything near this is not ours.
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kKeptCorruptSaves = 5;

struct SaveFileRead {
  enum class Status { Missing, Loaded, LoadedBackup, Unreadable };
  Status status = Status::Missing;
  JsonNode document;  // an object when Loaded or LoadedBackup, absent otherwise
};

// Reads `path`. A file that exists but does not unscramble to a JSON object (or is larger than
// kMaxSaveFileBytes, or not a regular file) is logged once, kept aside under its own name, and
// "<path>.bak" is read in its place.
SaveFileRead ReadSaveFile(const std::string& path, std::int32_t key);

// Writes `plainText` scrambled to `path`, first keeping the current file as "<path>.bak" when it
// reads as a JSON object. A failed write leaves the old file untouched.
Result<void> WriteSaveFile(const std::string& path, const std::string& plainText, std::int32_t key);

// Unscrambles and parses a save file's text, which must be a JSON object. Whole numbers beyond 64
// bits are read as the nearest end of that range (ClampWholeNumbers); *clamped says how many.
Result<JsonNode> ParseSaveText(const std::string& scrambled, std::int32_t key,
                               std::size_t* clamped = nullptr);

// Replaces each whole number of a JSON text that no 64-bit integer holds (beyond 2^64 - 1, below
// -2^63) by the nearest of those ends, so that one such number does not make the whole document
// unreadable. Strings, fractions and exponents are left alone. Returns how many were replaced.
std::size_t ClampWholeNumbers(std::string& text);

}  // namespace quorrel
