#pragma once
// `quorrel --level FILE [--watch]`: one level file opened straight on the board, beside the
// catalogue, for a designer to try it as a player will; with --watch the board is set up again
// whenever the file changes (an editor saving it, generate writing it).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/component.h"
#include "platform/result.h"
#include "puzzle/bundle_info.h"

namespace quorrel {

// The pack the previewed level is played in, a bundle of its own at the end of the catalogue.
inline constexpr char kPreviewPackId[] = "level_preview";

// The file's text when the game can play it; else what is wrong, naming the file.
Result<std::string> ReadPreviewLevel(const std::string& path);

// Adds the bundle holding the preview pack, with the level's text.
void AddPreviewPack(std::vector<BundleInfo>& bundles, const std::string& path, std::string text);

// A fresh folder under the system's temporary folder for the preview's progress, removed with
// everything in it when this goes; its path is empty when none could be made.
class PreviewDataFolder {
 public:
  PreviewDataFolder();
  ~PreviewDataFolder();
  PreviewDataFolder(const PreviewDataFolder&) = delete;
  PreviewDataFolder& operator=(const PreviewDataFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class LevelPreview : public Behaviour {
 public:
  LevelPreview(std::string path, bool watch) : path_(std::move(path)), watch_(watch) {}

  void Start() override;
  void Update() override;

 private:
  struct Stamp {
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Look() const;
  void Open();
  void Reload();

  std::string path_;
  bool watch_ = false;
  Stamp seen_;
  double nextLook_ = 0;
};

}  // namespace quorrel
