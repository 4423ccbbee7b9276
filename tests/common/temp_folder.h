#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end. Use it as the
// data folder so tests never touch the player's saves.

#include <optional>
#include <string>

namespace quorrel::testing {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Points the environment's data folder ($QUORREL_DATA_DIR) at a fresh temporary folder for the
// lifetime of the object, for what a test builds without naming a folder.
class ScopedDataFolder {
 public:
  ScopedDataFolder();
  const std::string& path() const { return folder_.path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  TempFolder folder_;
  ScopedEnv env_;
};

// The environment's content folder ($QUORREL_CONTENT_DIR) is `folder` while this lives.
class ScopedContentFolder {
 public:
  explicit ScopedContentFolder(const std::string& folder);

 private:
  ScopedEnv env_;
};

// The source tree (for fixtures and content), from QUORREL_SOURCE_DIR set by CTest.
std::string SourceDir();

// Point the environment's content or data folder at `folder` (empty text: unset) until told
// otherwise, for fixtures that set it up and tear it down in two steps.
void UseContentFolder(const std::string& folder);
void UseDataFolder(const std::string& folder);

// The game's shipped content (the source tree's content/) is the content folder while this lives.
class ScopedShippedContent : public ScopedContentFolder {
 public:
  ScopedShippedContent();
};
std::string FixturePath(const std::string& name);

}  // namespace quorrel::testing
