#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::TempFolder;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Both writers: the durable one and the one for batches that are synced once at their end.
TEST(Files, WriteReadAndReplaceLeaveOnlyTheTarget) {
  using Writer = bool (*)(const std::string&, std::string_view, std::string*);
  for (const Writer write : {Writer{&files::WriteText}, Writer{&files::WriteTextUnsynced}}) {
    TempFolder folder;
    const std::string path = folder.File("save.txt");
    EXPECT_FALSE(files::Exists(path));
    std::string error;
    ASSERT_TRUE(write(path, "first", &error)) << error;
    ASSERT_TRUE(write(path, std::string("sec\0ond", 7), &error)) << error;
    EXPECT_TRUE(files::Exists(path));
    EXPECT_EQ(files::ReadText(path), std::string("sec\0ond", 7));
    ASSERT_TRUE(write(path, "", nullptr));
    EXPECT_EQ(files::ReadText(path), "");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"save.txt"});

    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(write(folder.File("mode.txt"), "x", nullptr));
    ::umask(oldMask);
    struct stat info {};
    ASSERT_EQ(::stat(folder.File("mode.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    EXPECT_FALSE(write(folder.File("no/such/folder.txt"), "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_TRUE(files::SyncBatch(folder.path(), &error)) << error;
    EXPECT_FALSE(files::SyncBatch(folder.File("missing"), &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  }
}

TEST(Files, FailuresReportTheReasonAndLeaveNoTemporaryFile) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(files::ReadText(folder.File("missing.txt"), &error));
  EXPECT_EQ(error, "cannot open " + folder.File("missing.txt") + ": No such file or directory");

  EXPECT_FALSE(files::WriteText(folder.File("no/such/folder.txt"), "x", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

  // The rename over a folder fails after the temporary file was written: it must go away.
  ASSERT_TRUE(files::CreateFolders(folder.File("taken")));
  EXPECT_FALSE(files::WriteText(folder.File("taken"), "x", &error));
  EXPECT_EQ(error, "cannot replace " + folder.File("taken") + ": Is a directory");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"taken"});

  EXPECT_FALSE(files::Rename(folder.File("missing.txt"), folder.File("other.txt"), &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(files::Copy(folder.File("missing.txt"), folder.File("other.txt"), &error));
  EXPECT_FALSE(files::Exists(folder.File("other.txt")));
  EXPECT_FALSE(files::Remove(folder.File("missing.txt")));
}

// A write cut short (here by a file size limit, as a full disk would) keeps the old content and
// leaves no temporary file.
TEST(Files, AFailedWriteKeepsTheOldContent) {
  TempFolder folder;
  const std::string path = folder.File("save.txt");
  ASSERT_TRUE(files::WriteText(path, "old"));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = files::WriteText(path, std::string(5000, 'n'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write " + path + ": File too large");
  EXPECT_EQ(files::ReadText(path), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"save.txt"});
}

TEST(Files, RenameCopyRemoveAndCreateFolders) {
  TempFolder folder;
  const std::string nested = folder.File("a/b//c/");
  std::string error;
  ASSERT_TRUE(files::CreateFolders(nested, &error)) << error;
  ASSERT_TRUE(files::CreateFolders(nested, &error)) << error;  // already there
  const std::string from = files::JoinPath(nested, "from.txt");
  ASSERT_TRUE(files::WriteText(from, "payload"));
  EXPECT_FALSE(files::CreateFolders(from + "/x", &error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;

  const std::string copy = folder.File("copy.txt");
  ASSERT_TRUE(files::Copy(from, copy, &error)) << error;
  EXPECT_EQ(files::ReadText(copy), "payload");
  const std::string renamed = folder.File("a/renamed.txt");
  ASSERT_TRUE(files::Rename(from, renamed, &error)) << error;
  EXPECT_FALSE(files::Exists(from));
  EXPECT_EQ(files::ReadText(renamed), "payload");
  EXPECT_TRUE(files::Remove(renamed));
  EXPECT_FALSE(files::Exists(renamed));
}

TEST(Files, JoinPathPutsOneSlashBetween) {
  struct Case {
    std::string_view folder, name, expected;
  };
  const Case cases[] = {
      {"a", "b", "a/b"},
      {"a/", "b", "a/b"},
      {"a//", "/b", "a/b"},
      {"", "b", "b"},
      {"a", "", "a"},
      {"/", "b", "/b"},
      {"/x/y", "c/d.json", "/x/y/c/d.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
  }
}

TEST(Files, DataFolderFollowsTheResolutionOrderAndIsCreated) {
  TempFolder root;
  const std::string home = root.File("home");
  const std::string xdg = root.File("xdg");
  const std::string env = root.File("env");
  const std::string flag = root.File("flag");
  ScopedEnv setHome("HOME", home.c_str());
  ScopedEnv clearXdg("XDG_DATA_HOME", nullptr);
  ScopedEnv clearData("QUORREL_DATA_DIR", nullptr);
  files::SetDataFolder("");

  EXPECT_EQ(files::DataFolder(), home + "/.local/share/quorrel");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/share/quorrel"));
  {
    ScopedEnv setXdg("XDG_DATA_HOME", xdg.c_str());
    EXPECT_EQ(files::DataFolder(), xdg + "/quorrel");
    {
      ScopedEnv setData("QUORREL_DATA_DIR", env.c_str());
      EXPECT_EQ(files::DataFolder(), env);
      files::SetDataFolder(flag);
      EXPECT_EQ(files::DataFolder(), flag);
      EXPECT_TRUE(std::filesystem::is_directory(flag));
      files::SetDataFolder("");
      EXPECT_EQ(files::DataFolder(), env);
    }
    ScopedEnv emptyData("QUORREL_DATA_DIR", "");  // empty counts as unset
    EXPECT_EQ(files::DataFolder(), xdg + "/quorrel");
  }
  EXPECT_TRUE(std::filesystem::is_directory(env));
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/quorrel"));
}

TEST(Files, ScopedDataFolderPointsTheDataFolderAway) {
  TempFolder root;
  ScopedEnv setData("QUORREL_DATA_DIR", root.path().c_str());
  {
    testing::ScopedDataFolder data;
    EXPECT_EQ(files::DataFolder(), data.path());
  }
  EXPECT_EQ(files::DataFolder(), root.path());
}

}  // namespace
}  // namespace quorrel
