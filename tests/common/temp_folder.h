#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end. Use it as the
// data folder so tests never touch the player's saves.

#include <string>

namespace quorrel::testing {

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

// Points the data folder at a fresh temporary folder for the lifetime of the object.
class ScopedDataFolder {
 public:
  ScopedDataFolder();
  ~ScopedDataFolder();
  const std::string& path() const { return folder_.path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  TempFolder folder_;
};

// The source tree (for fixtures and content), from QUORREL_SOURCE_DIR set by CTest.
std::string SourceDir();

// The game's shipped content (the source tree's content/) is the content folder while this lives.
class ScopedShippedContent {
 public:
  ScopedShippedContent();
  ~ScopedShippedContent();
  ScopedShippedContent(const ScopedShippedContent&) = delete;
  ScopedShippedContent& operator=(const ScopedShippedContent&) = delete;
};
std::string FixturePath(const std::string& name);

}  // namespace quorrel::testing
