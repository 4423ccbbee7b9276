/*
 * Keeps the window's placement as JSON in one file of the data folder; loading and saving share
 * its path, its parser and its size limit. A failure ends in a warning and an empty or false
 * result, so the caller can carry on.
 */
#include "app/window_settings.h"

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

namespace {

// A few numbers; anything near this is not ours.
constexpr std::size_t kMaxBytes = 4096;

std::string PathIn(const std::string& dataFolder) {
  return files::JoinPath(dataFolder, kWindowSettingsFile);
}

}  // namespace

std::optional<WindowPlacement> LoadWindowSettings(const std::string& dataFolder) {
  const std::string path = PathIn(dataFolder);
  // A missing file gives no warning, since it is the normal state before the first save.
  if (!files::Exists(path)) return std::nullopt;
  const Result<std::string> text = files::ReadText(path, kMaxBytes);
  if (!text) {
    log::Warning(Format("[App] The window settings {0} cannot be read: {1}", path, text.error()));
    return std::nullopt;
  }
  std::optional<WindowPlacement> placement = ParseWindowPlacement(text.value());
  if (!placement)
    log::Warning(
        Format("[App] The window settings {0} are not a window's place; the window opens "
               "where the system puts it",
               path));
  return placement;
}

bool SaveWindowSettings(const std::string& dataFolder, const WindowPlacement& placement) {
  // Content counts as ours when it parses as a placement, the same test that loading applies.
  const auto ours = [](const std::string& content) {
    return ParseWindowPlacement(content).has_value();
  };
  const Result<void> written =
      files::WriteOwnText(PathIn(dataFolder), WindowPlacementJson(placement), ours, kMaxBytes);
  if (!written) log::Warning("[App] Could not keep the window's place: " + written.error());
  return written.ok();
}

}  // namespace quorrel
