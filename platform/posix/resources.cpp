// Content resources: files under the content folder, found from the executable when no one says
// otherwise: where an install puts it (bin/../share/quorrel/content), else beside the executable
// or one of its parents (the build folder inside the source tree).
#include "platform/resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"

namespace quorrel {
namespace resources {
namespace {

// Resolves where content lives and serves its texts through the TextResource interface.
// ContentFolder picks a folder from the environment, the executable's location or the working
// directory, and callers pass it back in with a relative path. A content resource keeps just those
// two strings and goes to disk on each read, while a memory resource hands out copies of the text
// it was given.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExecutableFolder() {
  char buffer[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // failure (-1) gives an empty folder, which makes ContentFolder skip the search.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Climbs one parent at a time and returns the first content folder met, or an empty string. From
// /a/b it tries /a/b, /a and then /; a relative a/b stops after a.
std::string FindContentBeside(const std::string& start) {
  std::string folder = start;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  while (!folder.empty()) {
    std::string candidate = files::JoinPath(folder, "content");
    if (IsFolder(candidate)) return candidate;
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) break;
    // A slash at index 0 needs its own case: /a must become / rather than an empty string, or the
    // root would go untested, and / itself becomes empty to end the loop.
    folder =
        slash == 0 ? (folder == "/" ? std::string() : std::string("/")) : folder.substr(0, slash);
  }
  return {};
}

std::string ContentFolder() {
  const char* env = std::getenv("QUORREL_CONTENT_DIR");
  // An empty variable counts as unset. A set one is returned without checking that the folder
  // exists, and is looked up again at each call, unlike the search below.
  if (env != nullptr && *env != '\0') return env;
  // Where the executable is does not change while it runs: searched once.
  static const std::string found = [] {
    const std::string exeFolder = ExecutableFolder();
    if (exeFolder.empty()) return std::string();
    const std::string installed = files::JoinPath(exeFolder, QUORREL_INSTALLED_CONTENT);
    return IsFolder(installed) ? installed : FindContentBeside(exeFolder);
  }();
  return found.empty() ? std::string("./content") : found;
}

std::string PathOf(const std::string& contentFolder, const std::string& relativePath) {
  return files::JoinPath(contentFolder, relativePath);
}

Result<std::string> ReadText(const std::string& contentFolder, const std::string& relativePath,
                             std::size_t maxBytes) {
  return files::ReadText(PathOf(contentFolder, relativePath), maxBytes);
}

}  // namespace resources

namespace {

class ContentResource final : public TextResource {
 public:
  ContentResource(std::string folder, std::string relativePath)
      : folder_(std::move(folder)), relativePath_(std::move(relativePath)) {}
  std::string Name() const override { return relativePath_; }
  std::string ReadAll() const override {
    // A failed read looks the same as an empty file here; Read keeps the error.
    return resources::ReadText(folder_, relativePath_).ValueOr(std::string());
  }
  Result<std::string> Read() const override { return resources::ReadText(folder_, relativePath_); }

 private:
  std::string folder_;
  std::string relativePath_;
};

// Read is not overridden, so the inherited one serves it.
class MemoryTextResource final : public TextResource {
 public:
  MemoryTextResource(std::string name, std::string text)
      : name_(std::move(name)), text_(std::move(text)) {}
  std::string Name() const override { return name_; }
  std::string ReadAll() const override { return text_; }

 private:
  std::string name_;
  std::string text_;
};

}  // namespace

// Nothing is opened yet, so a missing file shows only at the first read.
TextResourcePtr MakeContentResource(std::string contentFolder, std::string relativePath) {
  return std::make_shared<ContentResource>(std::move(contentFolder), std::move(relativePath));
}

TextResourcePtr MakeTextResource(std::string name, std::string text) {
  return std::make_shared<MemoryTextResource>(std::move(name), std::move(text));
}

}  // namespace quorrel
