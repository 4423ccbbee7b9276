#pragma once
// Keeps the saveable services, writes the save file when the app is paused or the service is
// destroyed and at every save point (a level started or completed, a currency changed, a pack
// bought), and hands each service its section when it restores itself.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/encrypt_decrypt.h"
#include "framework/saveable.h"
#include "framework/singleton_component.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

class SaveManager : public SingletonComponent<SaveManager> {
 public:
  void Register(ISaveable& saveable);
  // The saveable's section, or nullptr when there is no file or no such section. The file is
  // read once per run, on the first call that finds it.
  const JsonNode* LoadSave(const ISaveable& saveable);
  const JsonNode* LoadSave(const std::string& saveId);
  // Writes the file now, or says why nothing was written (duplicate ids, a failed write). A
  // failed write is logged once; the next save point tries again without a new line until one
  // succeeds.
  Result<void> Save();
  // "save.txt" in the data folder the scene was built with (SetFolder), else in the
  // environment's choice of one (files::DataFolder).
  std::string SaveFilePath() const;
  void SetFolder(std::string folder) { folder_ = std::move(folder); }

  // A save point: the player gained or spent something a crash must not take back. Writes the
  // file now, or, while a SaveBatch is open, once the outermost batch ends. Does nothing without
  // a save service.
  static void SaveProgress();

  // Scrambling key (a scene setting); must satisfy IsUsableSaveKey.
  void SetKey(std::int32_t key);
  std::int32_t key() const { return key_; }

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  friend class SaveBatch;
  bool HoldsInstanceSlot() const;

  std::vector<ISaveable*> saveables_;
  std::string folder_;
  JsonNode loadedSave_;
  std::int32_t key_ = kDefaultSaveKey;
  bool writeFailing_ = false;    // the last save failed and was logged
  bool saveUnreadable_ = false;  // the file was there but could not be read this run
  int openBatches_ = 0;
  bool savePending_ = false;  // a save point came while a batch was open
};

// Holds the save points of one step that changes several sections (a completion gives stars and
// coins and records the level), so the file is written once, with all of them, and never half.
class SaveBatch {
 public:
  SaveBatch();
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

 private:
  SaveManager* saves_;
};

}  // namespace quorrel
