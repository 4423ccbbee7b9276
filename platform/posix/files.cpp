// POSIX files: whole-file reads and atomic, durable writes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

namespace quorrel::files {
namespace {

std::mutex gFolderMutex;
std::string gDataFolderOverride;  // guarded by gFolderMutex
std::string gCreatedFolder;       // the last data folder made sure of; guarded by gFolderMutex

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// Sets *error (when asked for) to "<what> <path>: <strerror>" and returns false.
bool Fail(std::string* error, std::string_view what, std::string_view path, int errorNumber) {
  if (error != nullptr) {
    *error = std::string(what) + " " + std::string(path) + ": " + ErrnoText(errorNumber);
  }
  return false;
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Makes a rename or a new entry in `folder` durable. File systems that cannot sync a folder
// (EINVAL) have nothing to flush.
bool SyncFolder(const std::string& folder, std::string* error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot open folder", folder, errno);
  const int result = ::fsync(fd);
  const int syncError = errno;
  ::close(fd);
  if (result != 0 && syncError != EINVAL)
    return Fail(error, "cannot sync folder", folder, syncError);
  return true;
}

// Creates a new temporary file beside `path`; -1 (errno set) on failure.
int CreateTemporary(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  thread_local std::minstd_rand random(std::random_device{}());
  const std::string prefix =
      FolderOf(path) + "/." + NameOf(path) + ".tmp-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = prefix + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random());
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string DataFolder() {
  std::lock_guard lock(gFolderMutex);
  std::string folder = gDataFolderOverride;
  if (folder.empty()) folder = EnvOrEmpty("QUORREL_DATA_DIR");
  if (folder.empty()) {
    const std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty()) folder = JoinPath(xdg, "quorrel");
  }
  if (folder.empty()) {
    const std::string home = EnvOrEmpty("HOME");
    folder = JoinPath(home.empty() ? "." : home, ".local/share/quorrel");
  }
  if (folder != gCreatedFolder) {
    // A folder we cannot create shows up as a failed write later, with its reason.
    if (CreateFolders(folder)) gCreatedFolder = folder;
  }
  return folder;
}

void SetDataFolder(std::string folder) {
  std::lock_guard lock(gFolderMutex);
  gDataFolderOverride = std::move(folder);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::optional<std::string> ReadText(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail(error, "cannot open", path, errno);
    return std::nullopt;
  }
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int readError = errno;
      ::close(fd);
      Fail(error, "cannot read", path, readError);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

namespace {

// Writes the text into a new temporary file beside `path` and renames it over `path`; with
// `sync` the file's data reaches the disk before the rename and the folder's entry after it.
bool WriteReplacing(const std::string& path, std::string_view text, bool sync, std::string* error) {
  std::string tempPath;
  const int fd = CreateTemporary(path, tempPath);
  if (fd < 0) return Fail(error, "cannot create a temporary file for", path, errno);

  const auto abandon = [&](std::string_view what, int errorNumber) {
    ::unlink(tempPath.c_str());
    return Fail(error, what, path, errorNumber);
  };
  if (!WriteAll(fd, text)) {
    const int writeError = errno;
    ::close(fd);
    return abandon("cannot write", writeError);
  }
  if (sync && ::fsync(fd) != 0) {
    const int syncError = errno;
    ::close(fd);
    return abandon("cannot sync", syncError);
  }
  if (::close(fd) != 0) return abandon("cannot close", errno);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("cannot replace", errno);
  return !sync || SyncFolder(FolderOf(path), error);
}

}  // namespace

bool WriteText(const std::string& path, std::string_view text, std::string* error) {
  return WriteReplacing(path, text, true, error);
}

// A file without a name, given its name once it is whole: one entry made in the folder instead
// of a temporary one made and renamed, so writers side by side in one folder contend for its
// lock half as often. Linking cannot replace a file, so for a name in use (or a file system
// without unnamed files, or no /proc) it gives nothing and the renaming way decides.
std::optional<bool> WriteNew(const std::string& path, std::string_view text, std::string* error) {
#ifdef O_TMPFILE
  const int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  if (!WriteAll(fd, text)) {
    const int writeError = errno;
    ::close(fd);
    return Fail(error, "cannot write", path, writeError);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const bool linked =
      ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (::close(fd) != 0 && linked) return Fail(error, "cannot close", path, errno);
  if (linked) return true;
#else
  (void)path;
  (void)text;
  (void)error;
#endif
  return std::nullopt;
}

bool WriteTextUnsynced(const std::string& path, std::string_view text, std::string* error) {
  if (const std::optional<bool> written = WriteNew(path, text, error)) return *written;
  return WriteReplacing(path, text, false, error);
}

bool SyncBatch(const std::string& folder, std::string* error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot open folder", folder, errno);
#ifdef __linux__
  const int result = ::syncfs(fd);
#else
  ::sync();
  const int result = ::fsync(fd);
#endif
  const int syncError = errno;
  ::close(fd);
  if (result != 0 && syncError != EINVAL) return Fail(error, "cannot sync", folder, syncError);
  return true;
}

bool Rename(const std::string& from, const std::string& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Fail(error, "cannot rename", from, errno);
  const std::string fromFolder = FolderOf(from);
  const std::string toFolder = FolderOf(to);
  if (!SyncFolder(toFolder, error)) return false;
  return fromFolder == toFolder || SyncFolder(fromFolder, error);
}

bool Copy(const std::string& from, const std::string& to, std::string* error) {
  const std::optional<std::string> text = ReadText(from, error);
  return text && WriteText(to, *text, error);
}

bool Remove(const std::string& path) {
  return ::remove(path.c_str()) == 0;
}

std::size_t RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = "." + NameOf(path) + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    // ".<name>.tmp-<pid>-...": a writer that is still running keeps its file.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(folder + "/" + name);
  }
  ::closedir(dir);
  std::size_t removed = 0;
  for (const std::string& file : stale) removed += Remove(file) ? 1 : 0;
  return removed;
}

bool CreateFolders(const std::string& folder, std::string* error) {
  if (folder.empty()) return true;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    const std::string part = folder.substr(0, pos);
    if (part.empty() || part == "/") continue;
    if (::mkdir(part.c_str(), 0755) != 0) {
      const int mkdirError = errno;
      if (mkdirError == EEXIST && IsFolder(part)) continue;
      return Fail(error, "cannot create folder", part, mkdirError == EEXIST ? ENOTDIR : mkdirError);
    }
  }
  return true;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (name.empty()) return std::string(folder);
  std::string path(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace quorrel::files
