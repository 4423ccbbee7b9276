#include "framework/save_file.h"

#include "framework/encrypt_decrypt.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the digits (no sign, no leading zero) name a number above `limit`, of the same form.
bool Exceeds(std::string_view digits, std::string_view limit) {
  return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

}  // namespace

std::size_t ClampWholeNumbers(std::string& text) {
  constexpr std::string_view kMostNegative = "9223372036854775808";   // -2^63, without its sign
  constexpr std::string_view kMostPositive = "18446744073709551615";  // 2^64 - 1
  std::size_t clamped = 0;
  std::string out;
  std::size_t copied = 0;  // text before this is in `out` already
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && !IsDigit(c)) continue;
    // Outside strings digits belong to numbers only; take the whole token.
    const std::size_t start = i;
    const bool negative = c == '-';
    std::size_t end = negative ? i + 1 : i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    const std::string_view digits = std::string_view(text).substr(
        negative ? start + 1 : start, end - (negative ? start + 1 : start));
    std::size_t tokenEnd = end;
    while (tokenEnd < text.size() &&
           (IsDigit(text[tokenEnd]) || text[tokenEnd] == '.' || text[tokenEnd] == 'e' ||
            text[tokenEnd] == 'E' || text[tokenEnd] == '+' || text[tokenEnd] == '-'))
      ++tokenEnd;
    i = tokenEnd - 1;
    // Fractions and exponents are the parser's to judge; so is a malformed token.
    const bool whole =
        tokenEnd == end && !digits.empty() && (digits.size() == 1 || digits[0] != '0');
    if (!whole || !Exceeds(digits, negative ? kMostNegative : kMostPositive)) continue;
    out.append(text, copied, start - copied);
    out += negative ? "-" + std::string(kMostNegative) : std::string(kMostPositive);
    copied = end;
    ++clamped;
  }
  if (clamped == 0) return 0;
  out.append(text, copied, std::string::npos);
  text = std::move(out);
  return clamped;
}

Result<JsonNode> ParseSaveText(const std::string& scrambled, std::int32_t key,
                               std::size_t* clamped) {
  std::string plain = EncryptDecrypt(scrambled, key);
  const std::size_t clampedHere = ClampWholeNumbers(plain);
  if (clamped != nullptr) *clamped = clampedHere;
  Result<JsonNode> parsed = ParseJson(plain);
  if (!parsed.ok()) return Error{parsed.error()};
  if (!parsed.value().IsObject()) return Error{"not a JSON object"};
  return std::move(parsed).value();
}

namespace {

Result<JsonNode> ReadDocument(const std::string& path, std::int32_t key) {
  const Result<std::string> text = files::ReadText(path, kMaxSaveFileBytes);
  if (!text) return Error{text.error()};
  std::size_t clamped = 0;
  Result<JsonNode> document = ParseSaveText(text.value(), key, &clamped);
  if (clamped > 0 && document) {
    // The sections then read them into their own ranges, as any other number out of range.
    log::Warning(Format(
        "[SaveManager] The save file {0} holds {1} whole numbers beyond 64 bits; each reads as the "
        "nearest end of its range",
        path, clamped));
  }
  return document;
}

}  // namespace

SaveFileRead ReadSaveFile(const std::string& path, std::int32_t key) {
  SaveFileRead result;
  if (!files::Exists(path)) return result;
  Result<JsonNode> document = ReadDocument(path, key);
  if (document) {
    result.document = std::move(document).value();
    result.status = SaveFileRead::Status::Loaded;
    return result;
  }
  const std::string backupPath = path + ".bak";
  JsonNode backup =
      files::Exists(backupPath) ? ReadDocument(backupPath, key).ValueOr(JsonNode()) : JsonNode();
  const Result<std::string> kept = files::KeepAside(path, "corrupt", kKeptCorruptSaves);
  log::Error(
      Format("[SaveManager] The save file {0} is unreadable ({1}); {2}, {3}.", path,
             document.error(), kept ? "kept it as " + kept.value() : "could not move it aside",
             backup.IsAbsent() ? "starting from defaults" : "using the backup " + backupPath));
  result.status =
      backup.IsAbsent() ? SaveFileRead::Status::Unreadable : SaveFileRead::Status::LoadedBackup;
  result.document = std::move(backup);
  return result;
}

Result<void> WriteSaveFile(const std::string& path, const std::string& plainText,
                           std::int32_t key) {
  // A link in the data folder is written through only to a save of ours: one that leads to a
  // foreign file (a profile, a system file) becomes a save file of its own instead.
  const files::ContentTest isSave = [key](const std::string& text) {
    return ParseSaveText(text, key).ok();
  };
  Result<void> backup;
  const Result<std::string> current = files::Exists(path)
                                          ? files::ReadText(path, kMaxSaveFileBytes)
                                          : Result<std::string>(Error{"no save yet"});
  if (current && isSave(current.value())) {
    // The previous good save stays one step behind, so one bad write costs one session at most.
    backup = files::WriteOwnText(path + ".bak", current.value(), isSave, kMaxSaveFileBytes);
  }
  QUORREL_TRY(files::WriteOwnText(path, EncryptDecrypt(plainText, key), isSave,
                                  kMaxSaveFileBytes));  // says it all
  if (!backup) {
    log::Warning(
        Format("[SaveManager] Could not keep the previous save as a backup: {0}", backup.error()));
  }
  return {};
}

}  // namespace quorrel
