/*
 * Exercises the files functions against real folders, links, FIFOs, sockets and locks, mostly made
 * inside a TempFolder. Outcomes are judged in three ways: by the returned Result and its error
 * text, by the content read back through TextOf, and by the folder listing from Names, where a
 * leftover temporary file would show up. Some tests change state shared by the whole process, such
 * as the umask, the file size limit, a signal handler or the environment, and put it back before
 * their checks or at the end of a scope.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/log.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::TempFolder;

// Lists every entry, so comparing the whole list also catches files that nobody expected. The sort
// is needed because directory_iterator gives entries in no specified order.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using testing::ScopedEnv;

// The file's text, or what went wrong in angle brackets, for comparisons that show either.
std::string TextOf(const std::string& path) {
  const Result<std::string> text = files::ReadText(path);
  return text ? text.value() : "<" + text.error() + ">";
}

// Both writers: the durable one and the one for batches that are synced once at their end.
TEST(Files, WriteReadAndReplaceLeaveOnlyTheTarget) {
  using Writer = Result<void> (*)(const std::string&, std::string_view);
  for (const Writer write : {Writer{&files::WriteText}, Writer{&files::WriteTextUnsynced}}) {
    TempFolder folder;
    const std::string path = folder.File("save.txt");
    EXPECT_FALSE(files::Exists(path));
    const Result<void> first = write(path, "first");
    ASSERT_TRUE(first) << first.error();
    // The length is given because the text has a zero byte inside: 3 + 1 + 3 = 7 bytes. Built from
    // the bare literal, the string would end after "sec" and the test would not notice a writer
    // that stops at the zero.
    const Result<void> second = write(path, std::string("sec\0ond", 7));
    ASSERT_TRUE(second) << second.error();
    EXPECT_TRUE(files::Exists(path));
    EXPECT_EQ(TextOf(path), std::string("sec\0ond", 7));
    // Empty content is a valid write that leaves an empty file; it neither fails nor keeps the
    // previous text.
    ASSERT_TRUE(write(path, ""));
    EXPECT_EQ(TextOf(path), "");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"save.txt"});

    // A fixed umask makes the expected mode independent of the caller's: 0666 without the bits of
    // 022 is 0644. A file left with the private 0600 that mkstemp gives would fail here. The old
    // mask is restored before the first assertion, which could leave the test early.
    const mode_t oldMask = ::umask(022);
    const Result<void> mode = write(folder.File("mode.txt"), "x");
    ::umask(oldMask);
    ASSERT_TRUE(mode) << mode.error();
    struct stat info {};
    ASSERT_EQ(::stat(folder.File("mode.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // The writers do not create missing parent folders; that takes a separate call to
    // CreateFolders.
    const Result<void> nowhere = write(folder.File("no/such/folder.txt"), "x");
    EXPECT_FALSE(nowhere);
    EXPECT_NE(nowhere.error().find("No such file or directory"), std::string::npos)
        << nowhere.error();
    // Runs after either writer, so syncing a folder whose files were already synced must succeed
    // too.
    const Result<void> synced = files::SyncBatch(folder.path());
    EXPECT_TRUE(synced) << synced.error();
    const Result<void> missing = files::SyncBatch(folder.File("missing"));
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos)
        << missing.error();
  }
}

TEST(Files, FailuresReportTheReasonAndLeaveNoTemporaryFile) {
  TempFolder folder;
  // The full text is compared here, and the same reason is expected again from Copy below.
  const Result<std::string> missing = files::ReadText(folder.File("missing.txt"));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "cannot open " + folder.File("missing.txt") + ": No such file or directory");

  const Result<void> nowhere = files::WriteText(folder.File("no/such/folder.txt"), "x");
  EXPECT_FALSE(nowhere);
  EXPECT_NE(nowhere.error().find("No such file or directory"), std::string::npos)
      << nowhere.error();

  // A folder is never replaced, and no temporary file is left for it.
  ASSERT_TRUE(files::CreateFolders(folder.File("taken")));
  const Result<void> taken = files::WriteText(folder.File("taken"), "x");
  EXPECT_FALSE(taken);
  EXPECT_EQ(taken.error(), "cannot write " + folder.File("taken") + ": not a regular file");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"taken"});

  const Result<void> renamed = files::Rename(folder.File("missing.txt"), folder.File("other.txt"));
  EXPECT_FALSE(renamed);
  EXPECT_NE(renamed.error().find("No such file or directory"), std::string::npos)
      << renamed.error();
  const Result<void> copied = files::Copy(folder.File("missing.txt"), folder.File("other.txt"));
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.error(), missing.error()) << "the read's reason";
  // A copy whose source cannot be read must not leave an empty destination behind.
  EXPECT_FALSE(files::Exists(folder.File("other.txt")));
  // Removing a file that is not there counts as a failure, not as already done.
  EXPECT_FALSE(files::Remove(folder.File("missing.txt")));
}

// A write cut short (here by a file size limit, as a full disk would) keeps the old content and
// leaves no temporary file.
TEST(Files, AFailedWriteKeepsTheOldContent) {
  TempFolder folder;
  const std::string path = folder.File("save.txt");
  // Written before the limit is lowered, so this is the old content that has to survive.
  ASSERT_TRUE(files::WriteText(path, "old"));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with EFBIG, which is the "File too large" expected below.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowers the soft limit and keeps the hard one, so the process may raise it again without
  // privileges. The 5000 bytes written next cannot fit in 1000.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Result<void> written = files::WriteText(path, std::string(5000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler are back before the checks, because both act on the whole process,
  // including a log or report file written by the test run.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error(), "cannot write " + path + ": File too large");
  EXPECT_EQ(TextOf(path), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"save.txt"});
}

// Nothing the game reads may block it or swallow its memory: FIFOs, devices and folders are
// refused without waiting, and every read has a cap.
TEST(Files, ReadsTakeOnlyRegularFilesUpToTheirCap) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // a plain open for reading would wait for a writer
  struct Case {
    // Without a text the read must be refused, with exactly the given error. For a successful read
    // the error must be empty.
    std::string path;
    std::size_t cap;
    std::optional<std::string> text;
    std::string error;
  };
  ASSERT_TRUE(files::WriteText(folder.File("ten"), "0123456789"));
  // The ten-byte file is read with a cap of 10 and refused with 9, so the cap itself is still
  // allowed. /dev/zero would never reach an end, which is why its kind has to be checked and not
  // just its size.
  const Case cases[] = {
      {fifo, files::kMaxReadBytes, std::nullopt, "cannot read " + fifo + ": not a regular file"},
      {folder.path(), files::kMaxReadBytes, std::nullopt,
       "cannot read " + folder.path() + ": not a regular file"},
      {"/dev/zero", files::kMaxReadBytes, std::nullopt,
       "cannot read /dev/zero: not a regular file"},
      {folder.File("ten"), 9, std::nullopt,
       "cannot read " + folder.File("ten") + ": larger than 9 bytes"},
      {folder.File("ten"), 10, "0123456789", ""},
  };
  for (const Case& c : cases) {
    const Result<std::string> read = files::ReadText(c.path, c.cap);
    EXPECT_EQ(read.ok(), c.text.has_value()) << c.path;
    if (read && c.text) {
      EXPECT_EQ(read.value(), *c.text);
    }
    EXPECT_EQ(read.error(), c.error);
  }
}

// A file the player keeps elsewhere and links: writes replace the target atomically beside it
// and leave the link a link; chains and relative links count from each link's own folder.
TEST(Files, WritesGoThroughSymbolicLinksToTheirTarget) {
  TempFolder folder;
  ASSERT_TRUE(files::CreateFolders(folder.File("real")));
  // Two links in a row: save.txt points to middle by an absolute path, and middle points to
  // real/save.txt relative to the folder it lies in.
  ASSERT_EQ(::symlink("real/save.txt", folder.File("middle").c_str()), 0);
  ASSERT_EQ(::symlink(folder.File("middle").c_str(), folder.File("save.txt").c_str()), 0);
  const Result<void> one = files::WriteText(folder.File("save.txt"), "one");
  ASSERT_TRUE(one) << one.error();
  // The second write shows that the first left the chain intact. Had it replaced a link with a
  // file, "two" would not arrive in real/save.txt.
  const Result<void> two = files::WriteText(folder.File("save.txt"), "two");
  ASSERT_TRUE(two) << two.error();
  EXPECT_EQ(TextOf(folder.File("real/save.txt")), "two");
  EXPECT_EQ(Names(folder.File("real")), std::vector<std::string>{"save.txt"});
  struct stat info {};
  // lstat describes the link itself; stat would follow it and report the regular file at the end.
  ASSERT_EQ(::lstat(folder.File("save.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));

  // A link to itself never reaches a target, so the writer has to give up with an error instead of
  // following it forever.
  ASSERT_EQ(::symlink("loop", folder.File("loop").c_str()), 0);
  const Result<void> loop = files::WriteText(folder.File("loop"), "x");
  EXPECT_FALSE(loop);
  EXPECT_NE(loop.error().find("cannot follow the link"), std::string::npos) << loop.error();

  // Keeping a linked file aside moves the link itself; its target is not touched.
  const Result<std::string> kept = files::KeepAside(folder.File("save.txt"), "corrupt", 5);
  ASSERT_TRUE(kept) << kept.error();
  // The value returned is the path of the copy set aside, and that path must now be the link.
  ASSERT_EQ(::lstat(kept.value().c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_FALSE(files::Exists(folder.File("save.txt")));
  EXPECT_EQ(TextOf(folder.File("real/save.txt")), "two");
}

// Writing over a FIFO, socket or device node by renaming would replace the node itself (as root,
// `-o /dev/full` replaced the device); every writer refuses them, also behind a link.
TEST(Files, WritersRefuseAnExistingTargetThatIsNotARegularFile) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.File("socket");
  // sun_path is a small fixed array. The strict comparison leaves room for the terminating zero,
  // without which the strcpy below would write past its end.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Collects the names that really exist, so the loop and the final listing both adapt to whether
  // the device node could be made.
  std::vector<std::string> specials = {"fifo", "socket"};
  // A device node of our own (the null device's numbers) where we may make one (root).
  if (::mknod(folder.File("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    specials.push_back("device");
  ASSERT_EQ(::symlink("fifo", folder.File("link-to-fifo").c_str()), 0);
  specials.push_back("link-to-fifo");

  using Writer = Result<void> (*)(const std::string&, std::string_view);
  for (const Writer write : {Writer{&files::WriteText}, Writer{&files::WriteTextUnsynced}}) {
    for (const std::string& name : specials) {
      SCOPED_TRACE(name);
      // A writer that opened the FIFO for writing would block here, since no process reads from
      // it.
      const Result<void> written = write(folder.File(name), "picture");
      EXPECT_FALSE(written);
      EXPECT_NE(written.error().find(": not a regular file"), std::string::npos) << written.error();
      struct stat info {};
      // stat follows links, so for link-to-fifo this looks at the FIFO behind it and would notice
      // if that had been replaced.
      ASSERT_EQ(::stat(folder.File(name).c_str(), &info), 0);
      EXPECT_FALSE(S_ISREG(info.st_mode)) << "the node was replaced";
    }
  }
  ::close(sock);
  // Closing a bound socket does not delete its node, so "socket" is still expected in the folder.
  std::vector<std::string> expected = specials;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder.path()), expected) << "no temporary file stays";
}

// The data folder's own files: a link is written through only to a file of ours; a link to a
// foreign file, a special file or nothing becomes a file of our own, its target left alone.
TEST(Files, OwnFilesGoThroughALinkOnlyToAFileOfOurs) {
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
  // "ours: old" passes, and a text with "ours:" further in does not.
  const files::ContentTest isOurs = [](const std::string& text) {
    return text.rfind("ours:", 0) == 0;
  };
  struct Case {
    const char* name;
    std::optional<std::string> target;  // the target's content; nullopt: none (dangling)
    bool fifo;
    bool through;
  };
  const Case cases[] = {
      {"a file of ours", "ours: old", false, true},
      {"a foreign file", "export PATH=/usr/bin\n", false, false},
      {"nothing", std::nullopt, false, false},
      {"a FIFO", std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string target = folder.File("elsewhere");
    if (c.target) {
      ASSERT_TRUE(files::WriteText(target, *c.target));
    }
    // The FIFO row has no target text, so no regular file was written to this path and mkfifo
    // finds it free.
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    }
    const std::string link = folder.File("save.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ScopedLogCapture capture;
    const Result<void> written = files::WriteOwnText(link, "ours: new", isOurs);
    ASSERT_TRUE(written) << written.error();
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.through);
    // Holds in both outcomes: reading follows the link if it is still one, and otherwise reads the
    // new file that took its place.
    EXPECT_EQ(TextOf(link), "ours: new");
    if (c.through) {
      EXPECT_EQ(TextOf(target), "ours: new");
      EXPECT_TRUE(capture.sink().Lines().empty());
      continue;
    }
    // A FIFO cannot be read back as text, so it is checked by its kind. The other targets are
    // compared by content, where nullopt on both sides means that a dangling link's target was not
    // created.
    if (c.fifo) {
      ASSERT_EQ(::lstat(target.c_str(), &info), 0);
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
    } else {
      EXPECT_EQ(files::Exists(target) ? std::optional(TextOf(target)) : std::nullopt, c.target);
    }
    // Replacing the link is reported exactly once, while writing through it logs nothing.
    ASSERT_EQ(capture.sink().Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(capture.sink().Texts(LogLevel::Warning)[0].find("not a file of ours"),
              std::string::npos);
  }
}

TEST(Files, KeptCopiesAreOrderedByTimeThenNumberAndNeverReplaced) {
  TempFolder folder;
  const std::string path = folder.File("prefs.json");
  // Written out of order on purpose. Sorted as plain text, -10 would come before -9, so the number
  // has to be compared as a number, and a name without a number comes first within its second. The
  // last name has another tag and must not be listed.
  for (const char* name :
       {"prefs.json.corrupt-20260101T000002Z", "prefs.json.corrupt-20260101T000001Z-10",
        "prefs.json.corrupt-20260101T000001Z", "prefs.json.corrupt-20260101T000001Z-9",
        "prefs.json.other-20260101T000000Z"}) {
    ASSERT_TRUE(files::WriteText(folder.File(name), name));
  }
  const std::vector<std::string> expected = {folder.File("prefs.json.corrupt-20260101T000001Z"),
                                             folder.File("prefs.json.corrupt-20260101T000001Z-9"),
                                             folder.File("prefs.json.corrupt-20260101T000001Z-10"),
                                             folder.File("prefs.json.corrupt-20260101T000002Z")};
  EXPECT_EQ(files::KeptAside(path, "corrupt"), expected);
  // Each round writes the file anew because KeepAside has moved it away. With a limit of 3 the
  // four older copies are dropped step by step, leaving the three new ones in the order they were
  // made, even when they fall in the same second.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(files::WriteText(path, "new " + std::to_string(i)));
    ASSERT_TRUE(files::KeepAside(path, "corrupt", 3));
  }
  const std::vector<std::string> kept = files::KeptAside(path, "corrupt");
  ASSERT_EQ(kept.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(TextOf(kept[static_cast<std::size_t>(i)]), "new " + std::to_string(i));
  EXPECT_TRUE(files::Exists(folder.File("prefs.json.other-20260101T000000Z")))
      << "another tag is not trimmed";
}

TEST(Files, AFolderLockIsHeldByOneHolderAtATime) {
  using On = files::FolderLock::On;
  // The same rules must hold for both kinds of lock, whether it is taken on a file inside the
  // folder or on the folder itself.
  for (const On on : {On::LockFile, On::FolderItself}) {
    SCOPED_TRACE(on == On::LockFile ? "lock file" : "the folder itself");
    TempFolder folder;
    {
      const files::FolderLock first(folder.path(), on);
      ASSERT_EQ(first.status(), files::FolderLock::Status::Locked) << first.error();
      // A second holder in the same process is refused too. POSIX record locks would not do that,
      // since they belong to the process and not to the holder.
      const files::FolderLock second(folder.path(), on);
      EXPECT_EQ(second.status(), files::FolderLock::Status::HeldElsewhere);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const files::FolderLock other(folder.path(), on);
        // _exit ends the child without running destructors or the rest of the tests; otherwise it
        // would delete the parent's temporary folder. The exit code carries the result back to the
        // parent.
        _exit(other.status() == files::FolderLock::Status::HeldElsewhere ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process finds it held";
    }
    // Both earlier objects are gone after the block, so the lock is free again. This one is a
    // temporary and releases it at the end of the expression.
    EXPECT_EQ(files::FolderLock(folder.path(), on).status(), files::FolderLock::Status::Locked)
        << "released";
    // A folder that cannot be opened must be told apart from one that somebody else has locked.
    EXPECT_EQ(files::FolderLock(folder.File("missing"), on).status(),
              files::FolderLock::Status::Failed);
    // No lock is held at this point, so for the lock file this also shows that the file stays in
    // place after release.
    EXPECT_EQ(files::Exists(folder.File("quorrel.lock")), on == On::LockFile)
        << "a lock on the folder itself leaves no file in it";
  }
}

TEST(Files, RenameCopyRemoveAndCreateFolders) {
  TempFolder folder;
  // The doubled slash and the one at the end must not count as folders with empty names.
  const std::string nested = folder.File("a/b//c/");
  const Result<void> made = files::CreateFolders(nested);
  ASSERT_TRUE(made) << made.error();
  const Result<void> again = files::CreateFolders(nested);
  ASSERT_TRUE(again) << again.error();  // already there
  const std::string from = files::JoinPath(nested, "from.txt");
  ASSERT_TRUE(files::WriteText(from, "payload"));
  // from.txt is a regular file, so no folder can be made below it.
  const Result<void> underFile = files::CreateFolders(from + "/x");
  EXPECT_FALSE(underFile);
  EXPECT_NE(underFile.error().find("Not a directory"), std::string::npos) << underFile.error();

  const std::string copy = folder.File("copy.txt");
  const Result<void> copied = files::Copy(from, copy);
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(TextOf(copy), "payload");
  const std::string renamed = folder.File("a/renamed.txt");
  // Moves the file into another folder that already exists, and the source must be gone
  // afterwards, unlike after the copy above.
  const Result<void> moved = files::Rename(from, renamed);
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_FALSE(files::Exists(from));
  EXPECT_EQ(TextOf(renamed), "payload");
  EXPECT_TRUE(files::Remove(renamed));
  EXPECT_FALSE(files::Exists(renamed));
}

TEST(Files, JoinPathPutsOneSlashBetween) {
  struct Case {
    std::string_view folder, name, expected;
  };
  // Slashes are dropped on both sides of the joint and one is put back, so "a//" and "/b" give
  // "a/b". An empty part adds no slash, the root folder stays "/", and slashes inside the name are
  // kept.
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
  // Sets all three variables that matter, so the real environment has no say. The inner scopes
  // then add the stronger ones and take them away again: QUORREL_DATA_DIR wins and is used as it
  // is, XDG_DATA_HOME comes next with /quorrel added, and HOME is the last resort.
  ScopedEnv setHome("HOME", home.c_str());
  ScopedEnv clearXdg("XDG_DATA_HOME", nullptr);
  ScopedEnv clearData("QUORREL_DATA_DIR", nullptr);

  EXPECT_EQ(files::DataFolder(), home + "/.local/share/quorrel");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/share/quorrel"));
  {
    ScopedEnv setXdg("XDG_DATA_HOME", xdg.c_str());
    EXPECT_EQ(files::DataFolder(), xdg + "/quorrel");
    {
      ScopedEnv setData("QUORREL_DATA_DIR", env.c_str());
      EXPECT_EQ(files::DataFolder(), env);
    }
    ScopedEnv emptyData("QUORREL_DATA_DIR", "");  // empty counts as unset
    EXPECT_EQ(files::DataFolder(), xdg + "/quorrel");
  }
  // The variables are already reset here; the folders exist because the DataFolder calls above
  // created them.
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
  // The previous value has to come back at the end of the scope; simply unsetting the variable
  // would lead to a folder below the home folder.
  EXPECT_EQ(files::DataFolder(), root.path());
}

}  // namespace
}  // namespace quorrel
