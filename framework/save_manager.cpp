#include "framework/save_manager.h"

#include "engine/engine.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

void SaveManager::Register(ISaveable& saveable) {
  saveables_.push_back(&saveable);
}

const JsonNode* SaveManager::LoadSave(const ISaveable& saveable) {
  return LoadSave(saveable.SaveId());
}

const JsonNode* SaveManager::LoadSave(const std::string& saveId) {
  if (loadedSave_.IsAbsent()) {
    // An unreadable save is reported and kept aside once per start, not once per section.
    if (saveUnreadable_) return nullptr;
    SaveFileRead read = ReadSaveFile(SaveFilePath(), key_);
    saveUnreadable_ = read.status == SaveFileRead::Status::Unreadable;
    if (read.document.IsAbsent()) return nullptr;
    loadedSave_ = std::move(read.document);
  }
  if (!loadedSave_.HasMember(saveId)) return nullptr;
  return &loadedSave_[saveId];
}

Result<void> SaveManager::Save() {
  JsonMap sections;
  for (ISaveable* saveable : saveables_) {
    if (!sections.Add(saveable->SaveId(), saveable->Save())) {
      Error twice{Format("Two saveables use the save id {0}; the save file was not written.",
                         saveable->SaveId())};
      log::Error("[SaveManager] " + twice.message);
      return twice;
    }
  }
  const std::string path = SaveFilePath();
  if (Result<void> written = WriteSaveFile(path, ConvertToJsonString(sections, false), key_);
      !written) {
    Error failed{Format("Could not write the save file {0}: {1}", path, written.error())};
    // A full disk or a read-only folder fails the same way at every save point: say it once.
    if (!writeFailing_) log::Error("[SaveManager] " + failed.message);
    writeFailing_ = true;
    return failed;
  }
  if (writeFailing_) log::Info(Format("[SaveManager] The save file {0} is written again.", path));
  writeFailing_ = false;
  return {};
}

std::string SaveManager::SaveFilePath() const {
  return files::JoinPath(folder_.empty() ? files::DataFolder() : folder_, "save.txt");
}

void SaveManager::SaveProgress() {
  if (!Exists()) return;
  SaveManager* saves = Instance();
  if (!saves->HoldsInstanceSlot()) return;
  if (saves->openBatches_ > 0) {
    saves->savePending_ = true;
    return;
  }
  (void)saves->Save();  // a failure is logged
}

SaveBatch::SaveBatch() : saves_(SaveManager::Exists() ? SaveManager::Instance() : nullptr) {
  if (saves_ != nullptr) ++saves_->openBatches_;
}

SaveBatch::~SaveBatch() {
  if (saves_ == nullptr || --saves_->openBatches_ > 0 || !saves_->savePending_) return;
  saves_->savePending_ = false;
  (void)saves_->Save();  // a failure is logged
}

void SaveManager::SetKey(std::int32_t key) {
  if (!IsUsableSaveKey(key)) {
    log::Error(
        Format("[SaveManager] The scrambling key {0} could turn text into surrogates; keeping {1}.",
               key, key_));
    return;
  }
  key_ = key;
}

void SaveManager::Start() {
  log::Info("Save file path: " + SaveFilePath());
  // A run killed while saving may have left its temporary file behind; the save itself is whole.
  files::RemoveStaleTemporaries(SaveFilePath());
  files::RemoveStaleTemporaries(SaveFilePath() + ".bak");
}

// Only the service that holds the single-instance slot writes the file on pause and destroy. A
// second SaveManager in the scene never gets any saveables (they register with the slot holder),
// so letting it save would replace everyone's progress with "{}".
bool SaveManager::HoldsInstanceSlot() const {
  Engine* engine = Engine::TryGet();
  return engine != nullptr && engine->instanceSlots().Get(typeid(SaveManager)) == this;
}

void SaveManager::OnApplicationPause(bool paused) {
  if (paused && HoldsInstanceSlot()) (void)Save();
}

void SaveManager::OnDestroy() {
  if (HoldsInstanceSlot()) (void)Save();
}

}  // namespace quorrel
