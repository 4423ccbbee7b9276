#pragma once
// Keeps the saveable services, writes the save file when the app is paused or the service is
// destroyed, and hands each service its section when it restores itself.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/encrypt_decrypt.h"
#include "framework/saveable.h"
#include "framework/singleton_component.h"
#include "platform/json.h"

namespace quorrel {

class SaveManager : public SingletonComponent<SaveManager> {
 public:
  void Register(ISaveable& saveable);
  // The saveable's section, or nullptr when there is no file or no such section. The file is
  // read once per run, on the first call that finds it.
  const JsonNode* LoadSave(const ISaveable& saveable);
  const JsonNode* LoadSave(const std::string& saveId);
  // Writes the file now. False when nothing was written (duplicate ids, a failed write). A
  // failed write is logged once; the next save point tries again without a new line until one
  // succeeds.
  bool Save();
  static std::string SaveFilePath();

  // Scrambling key (a scene setting); must satisfy IsUsableSaveKey.
  void SetKey(std::int32_t key);
  std::int32_t key() const { return key_; }

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  bool HoldsInstanceSlot() const;

  std::vector<ISaveable*> saveables_;
  JsonNode loadedSave_;
  std::int32_t key_ = kDefaultSaveKey;
  bool writeFailing_ = false;    // the last save failed and was logged
  bool saveUnreadable_ = false;  // the file was there but could not be read this run
};

}  // namespace quorrel
