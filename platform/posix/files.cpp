// POSIX files: whole-file reads and atomic, durable writes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace quorrel::files {
namespace {

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// "<what> <path>: <strerror>".
Error Fail(std::string_view what, std::string_view path, int errorNumber) {
  return Error{std::string(what) + " " + std::string(path) + ": " + ErrnoText(errorNumber)};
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
Result<void> SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open folder", folder, errno);
  const int result = ::fsync(fd);
  const int syncError = errno;
  ::close(fd);
  if (result != 0 && syncError != EINVAL) return Fail("cannot sync folder", folder, syncError);
  return {};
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

Error FailWith(std::string_view what, std::string_view path, std::string_view reason) {
  return Error{std::string(what) + " " + std::string(path) + ": " + std::string(reason)};
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  while (true) {
    const int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Follows a chain of symbolic links to the path they end at, which need not exist yet (a link
// may name a file that the first write creates). Relative targets count from the link's folder.
Result<std::string> FinalTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size())
      return Fail("cannot follow the link", current, length < 0 ? errno : ENAMETOOLONG);
    const std::string target(buffer.data(), static_cast<std::size_t>(length));
    current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
  }
  return Fail("cannot follow the link", path, ELOOP);
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string DataFolder() {
  std::string folder = EnvOrEmpty("QUORREL_DATA_DIR");
  if (folder.empty()) {
    const std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty()) folder = JoinPath(xdg, "quorrel");
  }
  if (folder.empty()) {
    const std::string home = EnvOrEmpty("HOME");
    folder = JoinPath(home.empty() ? "." : home, ".local/share/quorrel");
  }
  // A folder we cannot create shows up as a failed write later, with its reason.
  if (!IsFolder(folder)) (void)CreateFolders(folder);
  return folder;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

Result<std::string> ReadText(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, maybe for ever.
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Fail("cannot open", path, errno);
  const auto refuse = [&](std::string_view reason) {
    ::close(fd);
    return FailWith("cannot read", path, reason);
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int statError = errno;
    ::close(fd);
    return Fail("cannot read", path, statError);
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return refuse(tooLarge);
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int readError = errno;
      ::close(fd);
      return Fail("cannot read", path, readError);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > maxBytes) return refuse(tooLarge);  // it grew while we read
  }
  ::close(fd);
  return text;
}

namespace {

// Writes the text into a new temporary file beside `path` and renames it over `path`; with
// `sync` the file's data reaches the disk before the rename and the folder's entry after it.
Result<void> WriteReplacing(const std::string& path, std::string_view text, bool sync) {
  std::string tempPath;
  const int fd = CreateTemporary(path, tempPath);
  if (fd < 0) return Fail("cannot create a temporary file for", path, errno);

  const auto abandon = [&](std::string_view what, int errorNumber) {
    ::unlink(tempPath.c_str());
    return Fail(what, path, errorNumber);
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
  if (!sync) return {};
  return SyncFolder(FolderOf(path));
}

// Renaming over a FIFO, device or socket would replace the node itself (a device, when run as
// root); a folder cannot be replaced at all. Only a regular file, or nothing, is written over.
Result<void> RefuseSpecialFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return FailWith("cannot write", path, "not a regular file");
}

}  // namespace

Result<void> WriteText(const std::string& linkOrPath, std::string_view text) {
  // Renaming over a link would replace the link; the player linked the file elsewhere on purpose.
  const Result<std::string> target = FinalTarget(linkOrPath);
  if (!target) return Error{target.error()};
  QUORREL_TRY(RefuseSpecialFile(target.value()));
  return WriteReplacing(target.value(), text, true);
}

Result<void> WriteOwnText(const std::string& path, std::string_view text, const ContentTest& isOurs,
                          std::size_t maxBytes) {
  if (!IsLink(path)) return WriteText(path, text);
  const Result<std::string> target = FinalTarget(path);
  const Result<std::string> content =
      target ? ReadText(target.value(), maxBytes) : Result<std::string>(Error{target.error()});
  if (content && isOurs(content.value())) return WriteText(path, text);
  // Renaming over the link replaces the link itself, never what it leads to.
  QUORREL_TRY(WriteReplacing(path, text, true));
  log::Warning(path + " was a link to " + target.ValueOr("a loop") +
               ", which is not a file of ours; the link is now a file of its own and its target is "
               "left as it was");
  return {};
}

// A file without a name, given its name once it is whole: one entry made in the folder instead
// of a temporary one made and renamed, so writers side by side in one folder contend for its
// lock half as often. Linking cannot replace a file, so for a name in use (or a file system
// without unnamed files, or no /proc) it gives nothing and the renaming way decides.
std::optional<Result<void>> WriteNew(const std::string& path, std::string_view text) {
#ifdef O_TMPFILE
  const int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  if (!WriteAll(fd, text)) {
    const int writeError = errno;
    ::close(fd);
    return Fail("cannot write", path, writeError);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const bool linked =
      ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (::close(fd) != 0 && linked) return Fail("cannot close", path, errno);
  if (linked) return Result<void>{};
#else
  (void)path;
  (void)text;
#endif
  return std::nullopt;
}

Result<void> WriteTextUnsynced(const std::string& linkOrPath, std::string_view text) {
  const Result<std::string> target = FinalTarget(linkOrPath);
  if (!target) return Error{target.error()};
  QUORREL_TRY(RefuseSpecialFile(target.value()));
  if (std::optional<Result<void>> written = WriteNew(target.value(), text)) return *written;
  return WriteReplacing(target.value(), text, false);
}

Result<void> SyncBatch(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open folder", folder, errno);
#ifdef __linux__
  const int result = ::syncfs(fd);
#else
  ::sync();
  const int result = ::fsync(fd);
#endif
  const int syncError = errno;
  ::close(fd);
  if (result != 0 && syncError != EINVAL) return Fail("cannot sync", folder, syncError);
  return {};
}

void TreatFileSizeLimitAsWriteError() {
  ::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG
}

Result<void> Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Fail("cannot rename", from, errno);
  const std::string fromFolder = FolderOf(from);
  const std::string toFolder = FolderOf(to);
  QUORREL_TRY(SyncFolder(toFolder));
  if (fromFolder == toFolder) return {};
  return SyncFolder(fromFolder);
}

Result<void> Copy(const std::string& from, const std::string& to) {
  const Result<std::string> text = ReadText(from);
  if (!text) return Error{text.error()};
  return WriteText(to, text.value());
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

Result<void> CreateFolders(const std::string& folder) {
  if (folder.empty()) return {};
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    const std::string part = folder.substr(0, pos);
    if (part.empty() || part == "/") continue;
    if (::mkdir(part.c_str(), 0755) != 0) {
      const int mkdirError = errno;
      if (mkdirError == EEXIST && IsFolder(part)) continue;
      return Fail("cannot create folder", part, mkdirError == EEXIST ? ENOTDIR : mkdirError);
    }
  }
  return {};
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

FolderLock::FolderLock(const std::string& folder, On on) {
  const std::string path = on == On::LockFile ? JoinPath(folder, "quorrel.lock") : folder;
  // Opening an existing lock file changes nothing in it, so a refused second process has touched
  // nothing of the folder.
  fd_ = on == On::LockFile
            ? OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644)
            : OpenRetrying(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd_ < 0) {
    error_ = Fail(on == On::LockFile ? "cannot open the lock file" : "cannot open the folder", path,
                  errno)
                 .message;
    return;
  }
  int result = 0;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    status_ = Status::Locked;
    return;
  }
  const int lockError = errno;
  status_ = lockError == EWOULDBLOCK ? Status::HeldElsewhere : Status::Failed;
  error_ = Fail("cannot lock", path, lockError).message;
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

namespace {

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

}  // namespace

std::vector<std::string> KeptAside(const std::string& path, std::string_view tag) {
  const std::string folder = FolderOf(path);
  const std::string prefix = NameOf(path) + "." + std::string(tag) + "-";
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    ::closedir(dir);
  }
  // "<stamp>" then "<stamp>-2", "<stamp>-3", ...: by stamp, then by number ("-10" after "-9").
  const auto order = [&](const std::string& name) {
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    const long n =
        dash == std::string::npos ? 1 : std::strtol(rest.c_str() + dash + 1, nullptr, 10);
    return std::make_pair(rest.substr(0, dash), n);
  };
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(JoinPath(folder, name));
  return paths;
}

Result<std::string> KeepAside(const std::string& path, std::string_view tag, std::size_t keep) {
  const std::string base = path + "." + std::string(tag) + "-" + UtcStamp();
  // Numbered past every copy of this second (trimming takes the oldest), so the order of the
  // names stays the order of the copies.
  long last = 0;
  for (const std::string& copy : KeptAside(path, tag)) {
    if (copy == base) last = std::max(last, 1L);
    if (copy.rfind(base + "-", 0) == 0)
      last = std::max(last, std::strtol(copy.c_str() + base.size() + 1, nullptr, 10));
  }
  std::string aside = last == 0 ? base : base + "-" + std::to_string(last + 1);
  for (long n = last + 2; Exists(aside) || IsLink(aside); ++n)
    aside = base + "-" + std::to_string(n);
  QUORREL_TRY(Rename(path, aside));
  std::vector<std::string> copies = KeptAside(path, tag);
  for (std::size_t i = 0; i + keep < copies.size(); ++i) {
    if (copies[i] != aside) Remove(copies[i]);
  }
  return aside;
}

}  // namespace quorrel::files
