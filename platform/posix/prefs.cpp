// The preference store: a map in memory, optionally backed by a JSON file that is read once and
// replaced atomically on Flush.
#include "platform/prefs.h"

#include <map>
#include <mutex>
#include <variant>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/json_value.h"
#include "platform/log.h"

namespace quorrel {
namespace {

using PrefValue = std::variant<int, std::string>;

// A store of counters and short texts; anything near this size is not ours.
constexpr std::size_t kMaxPrefsBytes = std::size_t{4} << 20;
constexpr std::size_t kKeptCorruptCopies = 5;

// A store this class wrote: an object of whole numbers and texts, exactly as ToJson writes it.
// Anything else a prefs.json link leads to is another program's file, not to be written over.
bool IsPrefsText(const std::string& text) {
  const Result<JsonNode> parsed = ParseJson(text);
  if (!parsed.ok() || !parsed.value().IsObject()) return false;
  JsonMap members;
  for (const auto& [key, value] : parsed.value().Members()) {
    if (value.IsInteger())
      members.Set(key, value.AsInt());
    else if (value.IsString())
      members.Set(key, value.AsText());
    else
      return false;
  }
  return ConvertToJsonString(members) == text;
}

class MapPrefs : public Prefs {
 public:
  // An empty path keeps everything in memory.
  explicit MapPrefs(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) Load();
  }

  ~MapPrefs() override {
    // Quitting without a last Flush would lose the final frame's changes; quitting is a save
    // point of its own, so a write that failed earlier is tried once more.
    failedSinceChange_ = false;
    if (!path_.empty()) (void)Flush();  // a failure is logged
  }

  int GetInt(std::string_view key, int defaultValue) const override {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
  }

  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
  }

  bool HasKey(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
  }

  void SetInt(std::string_view key, int value) override { Set(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    Set(key, std::string(value));
  }

  void DeleteKey(std::string_view key) override {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    MarkChanged();
  }

  void DeleteAll() override {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    values_.clear();
    MarkChanged();
  }

  Result<void> Flush() override {
    std::lock_guard lock(mutex_);
    if (!dirty_) return {};
    if (path_.empty()) {
      dirty_ = false;
      return {};
    }
    // After a failure the store waits for the next change, or a forced flush, before it tries
    // again: a full disk would otherwise be written to, and logged, at every frame.
    if (failedSinceChange_) return Error{lastFailure_};
    if (Result<void> written = files::WriteOwnText(path_, ToJson(), IsPrefsText, kMaxPrefsBytes);
        !written) {
      lastFailure_ = "Could not save the preferences: " + written.error();
      if (!writeFailing_) log::Error("[Prefs] " + lastFailure_);
      writeFailing_ = true;
      failedSinceChange_ = true;
      return Error{lastFailure_};
    }
    if (writeFailing_) log::Info("[Prefs] The preferences are saved again.");
    writeFailing_ = false;
    dirty_ = false;
    return {};
  }

 private:
  void MarkChanged() {
    dirty_ = true;
    failedSinceChange_ = false;
  }

  void Set(std::string_view key, PrefValue value) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it != values_.end()) {
      if (it->second == value) return;
      it->second = std::move(value);
    } else {
      values_.emplace(std::string(key), std::move(value));
    }
    MarkChanged();
  }

  void Load() {
    if (!files::Exists(path_)) return;
    const Result<std::string> text = files::ReadText(path_, kMaxPrefsBytes);
    if (!text) {
      // Unreadable as a file (too large, not a regular file): kept aside like a damaged one, so the
      // next write does not replace it.
      KeepAside(text.error());
      return;
    }
    const Result<JsonNode> parsed = ParseJson(text.value());
    if (!parsed.ok() || !parsed.value().IsObject()) {
      KeepAside(parsed.ok() ? std::string("not a JSON object") : parsed.error());
      return;
    }
    for (const auto& [key, value] : parsed.value().Members()) {
      // Values of other kinds are not ours to keep; they vanish on the next write.
      if (value.IsNumber())
        values_.insert_or_assign(key, value.AsInt());
      else if (value.IsString())
        values_.insert_or_assign(key, value.AsText());
    }
  }

  // A damaged store is moved out of the way, not overwritten, so it can still be looked at.
  void KeepAside(const std::string& reason) {
    if (const Result<std::string> aside = files::KeepAside(path_, "corrupt", kKeptCorruptCopies)) {
      log::Error("[Prefs] Corrupt preferences file " + path_ + " (" + reason + "), kept as " +
                 aside.value() + "; starting empty");
    } else {
      log::Error("[Prefs] Corrupt preferences file " + path_ + " (" + reason +
                 "), could not keep it aside (" + aside.error() + "); starting empty");
    }
  }

  // Through the one JSON text writer the save file uses too.
  std::string ToJson() const {
    JsonMap members;
    for (const auto& [key, value] : values_) {
      if (const int* number = std::get_if<int>(&value)) {
        members.Set(key, *number);
      } else {
        members.Set(key, std::get<std::string>(value));
      }
    }
    return ConvertToJsonString(members);
  }

  std::string path_;
  mutable std::mutex mutex_;
  std::map<std::string, PrefValue, std::less<>> values_;
  bool dirty_ = false;
  bool failedSinceChange_ = false;  // a write failed and nothing changed since
  bool writeFailing_ = false;       // the last write failed and was logged
  std::string lastFailure_;         // why it failed
};

}  // namespace

std::unique_ptr<Prefs> MakeMemoryPrefs() {
  return std::make_unique<MapPrefs>(std::string());
}

std::unique_ptr<Prefs> MakeFilePrefs(std::string path) {
  files::RemoveStaleTemporaries(path);  // left by a run killed while it flushed
  return std::make_unique<MapPrefs>(std::move(path));
}

}  // namespace quorrel
