/*
 * Plays one level file as a pack of its own and, when watching, sets the board up again after the
 * file's write time or size changes. ReadPreviewLevel checks the text, which is then kept as a
 * text resource in the pack with kPreviewPackId. Opening and reloading both look that pack up in
 * the game manager, so AddPreviewPack has to put it in the catalogue first; without it they do
 * nothing.
 */
#include "app/level_preview.h"

#include <cstdlib>

#include "engine/engine.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_data.h"

namespace quorrel {
namespace {

// How often --watch looks at the file, in real seconds: soon enough to feel live, rare enough to
// cost nothing.
constexpr double kLookInterval = 0.5;

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

Result<std::string> ReadPreviewLevel(const std::string& path) {
  Result<std::string> text = files::ReadText(path);
  if (!text) return Error{Format("{0}: {1}", path, text.error())};
  // This level exists just for the check; the caller gets the raw text and wraps it in a resource
  // of its own.
  LevelData level(MakeTextResource(FileName(path), text.value()), kPreviewPackId, 0);
  if (const Result<void> playable = CheckPlayable(level); !playable)
    return Error{Format("{0}: the game cannot play it: {1}", path, playable.error())};
  return text;
}

void AddPreviewPack(std::vector<BundleInfo>& bundles, const std::string& path, std::string text) {
  PackInfo pack;
  pack.packId = kPreviewPackId;
  pack.packName = FileName(path);
  pack.packDescription = "Opened with --level";
  pack.levelFiles.push_back(MakeTextResource(FileName(path), std::move(text)));
  BundleInfo bundle;
  bundle.bundleName = "Preview";
  bundle.packListItemTemplate = "pack_list_item";
  bundle.packInfos.push_back(std::move(pack));
  // Added at the back, so the bundles already there keep their indices.
  bundles.push_back(std::move(bundle));
}

PreviewDataFolder::PreviewDataFolder() {
  std::error_code error;
  std::string pattern =
      (std::filesystem::temp_directory_path(error) / "quorrel-preview-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name. On failure
  // path_ stays empty and the destructor removes nothing.
  if (error || mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
}

PreviewDataFolder::~PreviewDataFolder() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

LevelPreview::Stamp LevelPreview::Look() const {
  std::error_code error;
  Stamp stamp;
  stamp.written = std::filesystem::last_write_time(path_, error);
  // A missing file gets size 0 and the library's error time, so its disappearance and its return
  // both count as changes.
  stamp.size = error ? 0 : std::filesystem::file_size(path_, error);
  return stamp;
}

void LevelPreview::Start() {
  seen_ = Look();
  Open();
}

void LevelPreview::Open() {
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  PackInfo* pack = game != nullptr ? game->FindPack(kPreviewPackId) : nullptr;
  if (pack == nullptr || pack->LevelDatas().empty()) return;
  // A fresh start each time: placements kept from the file as it was would not fit it now.
  game->ForgetLevelSaveData(*pack->LevelDatas()[0]);
  game->StartLevel(*pack, *pack->LevelDatas()[0]);
}

void LevelPreview::Update() {
  if (!watch_) return;
  const double now = Engine::Get().clock().realtimeSinceStartup();
  if (now < nextLook_) return;
  nextLook_ = now + kLookInterval;
  const Stamp stamp = Look();
  if (stamp == seen_) return;
  // Stored before the reload, so a file that cannot be played is reported once per change, not at
  // every look.
  seen_ = stamp;
  Reload();
}

void LevelPreview::Reload() {
  Result<std::string> text = ReadPreviewLevel(path_);
  if (!text) {
    log::Warning(Format("[LevelPreview] {0}; the board keeps the last version that could be played",
                        text.error()));
    return;
  }
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  PackInfo* pack = game != nullptr ? game->FindPack(kPreviewPackId) : nullptr;
  if (pack == nullptr) return;
  pack->levelFiles = {MakeTextResource(FileName(path_), std::move(text).value())};
  // Open starts the first of the pack's level datas, so they are made anew from the replaced file
  // before it runs.
  pack->CreateLevelDatas();
  log::Info(Format("[LevelPreview] {0} changed: the board is set up again", path_));
  Open();
}

}  // namespace quorrel
