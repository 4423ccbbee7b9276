/*
 * Gives a test a folder of its own and sets the platform's data or content folder from an object's
 * constructor and destructor. SourceDir is the common root of the shipped content and the
 * fixtures.
 */
#include "tests/common/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/files.h"
#include "platform/resources.h"

namespace quorrel::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Collecting the error keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedDataFolder::ScopedDataFolder() {
  files::SetDataFolder(folder_.path());
}
// Members are destroyed after this body, so the setting changes before the temporary folder is
// removed.
ScopedDataFolder::~ScopedDataFolder() {
  files::SetDataFolder("");
}

ScopedShippedContent::ScopedShippedContent() {
  resources::SetContentFolder(SourceDir() + "/content");
}
ScopedShippedContent::~ScopedShippedContent() {
  resources::SetContentFolder("");
}

std::string SourceDir() {
  const char* dir = std::getenv("QUORREL_SOURCE_DIR");
  return dir != nullptr ? dir : QUORREL_DEFAULT_SOURCE_DIR;
}

std::string FixturePath(const std::string& name) {
  return SourceDir() + "/tests/fixtures/" + name;
}

}  // namespace quorrel::testing
