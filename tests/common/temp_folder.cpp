/*
 * Gives a test its own folder and environment settings, undone when the guarding object leaves
 * scope. The scoped classes put back the value they found, while the two Use functions write the
 * variable and leave it that way. Guards on the same variable must therefore end in the reverse
 * order of their start.
 */
#include "tests/common/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/files.h"
#include "platform/resources.h"

namespace quorrel::testing {

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the six X's, so it needs a writable string of our own.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {
// Sets the variable to `value`, or clears it for none.
void SetEnv(const char* name, const char* value) {
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}
}  // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied before SetEnv runs, since changing the variable may invalidate the pointer getenv gave.
  if (const char* old = std::getenv(name)) old_ = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
  SetEnv(name_, old_ ? old_->c_str() : nullptr);
}

// folder_ is declared before env_, so its path exists here, and the variable is restored before
// the folder is removed.
ScopedDataFolder::ScopedDataFolder() : env_("QUORREL_DATA_DIR", folder_.path().c_str()) {}

ScopedContentFolder::ScopedContentFolder(const std::string& folder)
    : env_("QUORREL_CONTENT_DIR", folder.c_str()) {}

void UseContentFolder(const std::string& folder) {
  SetEnv("QUORREL_CONTENT_DIR", folder.empty() ? nullptr : folder.c_str());
}

void UseDataFolder(const std::string& folder) {
  SetEnv("QUORREL_DATA_DIR", folder.empty() ? nullptr : folder.c_str());
}

ScopedShippedContent::ScopedShippedContent() : ScopedContentFolder(SourceDir() + "/content") {}

std::string SourceDir() {
  const char* dir = std::getenv("QUORREL_SOURCE_DIR");
  return dir != nullptr ? dir : QUORREL_DEFAULT_SOURCE_DIR;
}

std::string FixturePath(const std::string& name) {
  return SourceDir() + "/tests/fixtures/" + name;
}

}  // namespace quorrel::testing
