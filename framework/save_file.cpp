#include "framework/save_file.h"

#include "framework/encrypt_decrypt.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

JsonNode ParseSaveText(const std::string& scrambled, std::int32_t key, std::string* error) {
  JsonParseResult parsed = ParseJson(EncryptDecrypt(scrambled, key));
  if (!parsed.error.empty()) {
    if (error != nullptr) *error = parsed.error;
    return {};
  }
  if (!parsed.root.IsObject()) {
    if (error != nullptr) *error = "not a JSON object";
    return {};
  }
  return std::move(parsed.root);
}

namespace {

JsonNode ReadDocument(const std::string& path, std::int32_t key, std::string* error) {
  std::optional<std::string> text = files::ReadText(path, error, kMaxSaveFileBytes);
  if (!text) return {};
  return ParseSaveText(*text, key, error);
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
  const std::optional<std::string> kept = files::KeepAside(path, "corrupt", kKeptCorruptSaves);
  log::Error(
      Format("[SaveManager] The save file {0} is unreadable ({1}); {2}, {3}.", path, error,
             kept ? "kept it as " + *kept : "could not move it aside",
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
  std::string backupError;
  bool backupFailed = false;
  const std::optional<std::string> current =
      files::Exists(path) ? files::ReadText(path, nullptr, kMaxSaveFileBytes) : std::nullopt;
  if (current && isSave(*current)) {
    // The previous good save stays one step behind, so one bad write costs one session at most.
    backupFailed =
        !files::WriteOwnText(path + ".bak", *current, isSave, &backupError, kMaxSaveFileBytes);
  }
  if (!files::WriteOwnText(path, EncryptDecrypt(plainText, key), isSave, error, kMaxSaveFileBytes))
    return false;  // says it all
  if (backupFailed) {
    log::Warning(
        Format("[SaveManager] Could not keep the previous save as a backup: {0}", backupError));
  }
  return true;
}

}  // namespace quorrel
