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

JsonNode ParseSaveText(const std::string& scrambled, std::int32_t key, std::string* error,
                       std::size_t* clamped) {
  std::string plain = EncryptDecrypt(scrambled, key);
  const std::size_t clampedHere = ClampWholeNumbers(plain);
  if (clamped != nullptr) *clamped = clampedHere;
  Result<JsonNode> parsed = ParseJson(plain);
  if (!parsed.ok()) {
    if (error != nullptr) *error = parsed.error();
    return {};
  }
  if (!parsed.value().IsObject()) {
    if (error != nullptr) *error = "not a JSON object";
    return {};
  }
  return std::move(parsed).value();
}

namespace {

JsonNode ReadDocument(const std::string& path, std::int32_t key, std::string* error) {
  const Result<std::string> text = files::ReadText(path, kMaxSaveFileBytes);
  if (!text) {
    if (error != nullptr) *error = text.error();
    return {};
  }
  std::size_t clamped = 0;
  JsonNode document = ParseSaveText(text.value(), key, error, &clamped);
  if (clamped > 0 && !document.IsAbsent()) {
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
  std::string error;
  result.document = ReadDocument(path, key, &error);
  if (!result.document.IsAbsent()) {
    result.status = SaveFileRead::Status::Loaded;
    return result;
  }
  const std::string backupPath = path + ".bak";
  std::string backupError;
  JsonNode backup =
      files::Exists(backupPath) ? ReadDocument(backupPath, key, &backupError) : JsonNode();
  const Result<std::string> kept = files::KeepAside(path, "corrupt", kKeptCorruptSaves);
  log::Error(
      Format("[SaveManager] The save file {0} is unreadable ({1}); {2}, {3}.", path, error,
             kept ? "kept it as " + kept.value() : "could not move it aside",
             backup.IsAbsent() ? "starting from defaults" : "using the backup " + backupPath));
  result.status =
      backup.IsAbsent() ? SaveFileRead::Status::Unreadable : SaveFileRead::Status::LoadedBackup;
  result.document = std::move(backup);
  return result;
}

bool WriteSaveFile(const std::string& path, const std::string& plainText, std::int32_t key,
                   std::string* error) {
  // A link in the data folder is written through only to a save of ours: one that leads to a
  // foreign file (a profile, a system file) becomes a save file of its own instead.
  const files::ContentTest isSave = [key](const std::string& text) {
    return !ParseSaveText(text, key).IsAbsent();
  };
  Result<void> backup;
  const Result<std::string> current = files::Exists(path)
                                          ? files::ReadText(path, kMaxSaveFileBytes)
                                          : Result<std::string>(Error{"no save yet"});
  if (current && isSave(current.value())) {
    // The previous good save stays one step behind, so one bad write costs one session at most.
    backup = files::WriteOwnText(path + ".bak", current.value(), isSave, kMaxSaveFileBytes);
  }
  const Result<void> written =
      files::WriteOwnText(path, EncryptDecrypt(plainText, key), isSave, kMaxSaveFileBytes);
  if (!written) {  // says it all
    if (error != nullptr) *error = written.error();
    return false;
  }
  if (!backup) {
    log::Warning(
        Format("[SaveManager] Could not keep the previous save as a backup: {0}", backup.error()));
  }
  return true;
}

}  // namespace quorrel
