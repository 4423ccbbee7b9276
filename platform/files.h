#pragma once
// The persistent data folder and whole-file text I/O. Every write is atomic and durable:
// a temporary file in the same folder is written, flushed and fsynced, renamed over the target,
// and the folder is fsynced, so the target is always either the old or the new content.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace quorrel::files {

// The environment's choice of the persistent data folder: $QUORREL_DATA_DIR,
// $XDG_DATA_HOME/quorrel, $HOME/.local/share/quorrel; made when it is missing. A run decides its
// folder once (a --data-dir wins) and hands it to what writes there (Folders, platform/folders.h).
std::string DataFolder();

bool Exists(const std::string& path);

// The most any read takes unless its caller states a smaller cap for its kind of file.
inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;
// Reads a whole regular file of at most maxBytes. A FIFO, device or folder is refused without
// blocking on it ("not a regular file"), and so is a bigger file ("larger than N bytes").
Result<std::string> ReadText(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
// Errors read "<what> <path>: <reason>", the reason being the system's text for errno. A write
// killed half-way may leave a hidden ".<name>.tmp-*" file beside the target, never a torn target.
// When `path` is a symbolic link the write goes through to the link's final target, atomically in
// the target's own folder; the link stays as it is. An existing target that is not a regular file
// (a FIFO, device, socket or folder) is refused ("not a regular file"), never replaced.
Result<void> WriteText(const std::string& path, std::string_view text);
// Tells whether a file's content is one this program wrote (a save that unscrambles, a preference
// store in our own form).
using ContentTest = std::function<bool(const std::string& content)>;
// WriteText for the files of the data folder, where a link may lead anywhere: through a symbolic
// link only when its final target is a regular file of at most maxBytes that `isOurs` accepts;
// any other link (to a foreign file, a special file, nothing) is itself replaced by a regular
// file, with a warning, and its target is left as it is.
Result<void> WriteOwnText(const std::string& path, std::string_view text, const ContentTest& isOurs,
                          std::size_t maxBytes = kMaxReadBytes);
// Atomic like WriteText (the target is the old or the whole new content, never a torn file) but
// not yet durable: for a batch of files made durable together by one SyncBatch at its end.
Result<void> WriteTextUnsynced(const std::string& path, std::string_view text);
// Makes every file written into `folder` so far durable, with the folder's own entries: syncs
// the file system that holds the folder (one flush for the whole batch, not one per file).
Result<void> SyncBatch(const std::string& folder);
// Without this a write past the process's file-size limit (RLIMIT_FSIZE) kills the process with
// SIGXFSZ; with it such a write fails with "File too large" like any other write error. Call once
// at start, before any thread is made.
void TreatFileSizeLimitAsWriteError();
// Atomic rename of an existing file (same folder); fails when `from` is missing.
Result<void> Rename(const std::string& from, const std::string& to);
// Atomic copy: the copy is written like WriteText.
Result<void> Copy(const std::string& from, const std::string& to);
// True when the file (or empty folder) was removed; false when it was missing or stays.
bool Remove(const std::string& path);
// Removes the temporary files a writer of `path` left behind when it was killed mid-write (those
// of processes that no longer run). Returns how many went.
std::size_t RemoveStaleTemporaries(const std::string& path);
Result<void> CreateFolders(const std::string& folder);

// An advisory lock (flock) on "<folder>/quorrel.lock", held while the object lives. A second
// process asking for the same folder finds it HeldElsewhere; so does a second lock in one process.
// On the folder itself (an existing folder's own entry) the lock leaves no file behind, for
// folders whose every file is content.
class FolderLock {
 public:
  enum class Status { Locked, HeldElsewhere, Failed };
  enum class On { LockFile, FolderItself };
  explicit FolderLock(const std::string& folder, On on = On::LockFile);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  Status status() const { return status_; }
  const std::string& error() const { return error_; }  // why it failed, when it did

 private:
  int fd_ = -1;
  Status status_ = Status::Failed;
  std::string error_;
};

// Moves `path` aside as "<path>.<tag>-<UTC time>" ("-2", "-3", ... within one second), never over
// an earlier copy, then removes all but the newest `keep` copies of that tag. A symbolic link is
// moved aside as the link it is: its target is neither read nor touched. Returns the copy's path.
Result<std::string> KeepAside(const std::string& path, std::string_view tag, std::size_t keep);
// The copies KeepAside made of `path` under `tag`, oldest first.
std::vector<std::string> KeptAside(const std::string& path, std::string_view tag);
// Exactly one slash between the parts; an empty part gives the other one.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace quorrel::files
