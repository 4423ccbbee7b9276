#pragma once
// The persistent data folder and whole-file text I/O. Every write is atomic and durable:
// a temporary file in the same folder is written, flushed and fsynced, renamed over the target,
// and the folder is fsynced, so the target is always either the old or the new content.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorrel::files {

// Resolution order: SetDataFolder (from --data-dir), $QUORREL_DATA_DIR, $XDG_DATA_HOME/quorrel,
// $HOME/.local/share/quorrel. The folder is created on first use.
std::string DataFolder();
void SetDataFolder(std::string folder);  // empty text returns to the environment's choice

bool Exists(const std::string& path);
std::optional<std::string> ReadText(const std::string& path, std::string* error = nullptr);
// Errors read "<what> <path>: <reason>", the reason being the system's text for errno. A write
// killed half-way may leave a hidden ".<name>.tmp-*" file beside the target, never a torn target.
bool WriteText(const std::string& path, std::string_view text, std::string* error = nullptr);
// Atomic like WriteText (the target is the old or the whole new content, never a torn file) but
// not yet durable: for a batch of files made durable together by one SyncBatch at its end.
bool WriteTextUnsynced(const std::string& path, std::string_view text,
                       std::string* error = nullptr);
// Makes every file written into `folder` so far durable, with the folder's own entries: syncs
// the file system that holds the folder (one flush for the whole batch, not one per file).
bool SyncBatch(const std::string& folder, std::string* error = nullptr);
// Atomic rename of an existing file (same folder); false when `from` is missing.
bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
// Atomic copy: the copy is written like WriteText.
bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);
// True when the file (or empty folder) was removed; false when it was missing or stays.
bool Remove(const std::string& path);
// Removes the temporary files a writer of `path` left behind when it was killed mid-write (those
// of processes that no longer run). Returns how many went.
std::size_t RemoveStaleTemporaries(const std::string& path);
bool CreateFolders(const std::string& folder, std::string* error = nullptr);
// Exactly one slash between the parts; an empty part gives the other one.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace quorrel::files
