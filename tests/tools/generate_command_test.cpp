#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::RunLevelsTool;
using testing::TempFolder;

// Gives the sorted names in a folder, because readdir promises no order. Hidden files are
// included, which lets the tests notice leftover temporary files. A folder that cannot be opened
// gives an empty list, the same as an empty folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

using Options = std::vector<std::pair<std::string, std::string>>;  // an empty value: a flag

// A sound generate command line for `out`, with some options replaced or added.
std::vector<std::string> Generate(const std::string& out, const Options& changed) {
  // These defaults form a valid run of three levels. Later tests lean on them, for example on
  // --min-shapes being 3 and on --quiet being present to be erased.
  Options options{{"--levels", "3"},   {"--min-shapes", "3"}, {"--max-shapes", "4"},
                  {"--prefix", "lvl"}, {"--out", out},        {"--seed", "7"},
                  {"--quiet", ""}};
  // An option already in the list has its value replaced in place, so it is not given twice;
  // others go to the end.
  for (const auto& change : changed) {
    const auto given = std::find_if(options.begin(), options.end(),
                                    [&](const auto& o) { return o.first == change.first; });
    if (given != options.end()) {
      given->second = change.second;
    } else {
      options.push_back(change);
    }
  }
  std::vector<std::string> args{"generate"};
  for (const auto& [name, value] : options) {
    args.push_back(name);
    // An empty value normally marks a flag, so --quiet is passed alone. For --out and --prefix the
    // empty text is itself a value under test and must be passed as its own argument.
    if (!value.empty() || name == "--out" || name == "--prefix") args.push_back(value);
  }
  return args;
}

TEST(GenerateCommand, HelpMarksWhatIsRequired) {
  const auto run = RunLevelsTool({"generate", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"--levels", "--min-shapes", "--max-shapes", "--prefix"}) {
    // The note about --remake is expected on the line after the option's name, so the pattern
    // spans exactly one line break.
    const std::regex line(std::string(option) + " [^\\n]*\\n[^\\n]*required, unless --remake");
    EXPECT_TRUE(std::regex_search(run.out, line)) << option << " in:\n" << run.out;
  }
  // The folder is needed even with --remake, so its mark stands on the option's own line and
  // without an exception.
  EXPECT_TRUE(std::regex_search(run.out, std::regex("--out [^\\n]*REQUIRED"))) << run.out;
}

// Each bad value is refused before any file is written, naming the option that is wrong.
TEST(GenerateCommand, RefusesEachBadValueByName) {
  struct Case {
    Options changed;
    const char* message;
  };
  // Numbers are tried just outside their range, such as 0 and 1000001 for 1 to 1000000. A
  // --max-shapes of 2 is refused because it lies below the default --min-shapes of 3. The first
  // level is named after the bare prefix, so the prefix manifest would give manifest.json, and
  // --overwrite does not lift that refusal.
  const Case cases[] = {
      {{{"--levels", "0"}}, "--levels must be a whole number from 1 to 1000000"},
      {{{"--levels", "1000001"}}, "--levels must be"},
      {{{"--min-shapes", "1"}}, "--min-shapes must be a whole number from 2 to 255"},
      {{{"--max-shapes", "2"}}, "--max-shapes must be a whole number from --min-shapes (3) to 255"},
      {{{"--max-shapes", "256"}}, "--max-shapes must be"},
      {{{"--max-shapes", "2147483647"}}, "--max-shapes must be"},
      {{{"--jobs", "0"}}, "--jobs must be a whole number from 1 to 256"},
      {{{"--seed", "-1"}}, "--seed must be a whole number from 0 to 18446744073709551615"},
      {{{"--seed", "18446744073709551616"}}, "--seed must be"},
      {{{"--seed", "12abc"}}, "--seed must be"},
      {{{"--prefix", "manifest"}}, "--prefix manifest would write a level over manifest.json"},
      {{{"--prefix", "manifest"}, {"--overwrite", ""}}, "--prefix manifest would write"},
      {{{"--prefix", "sub/lvl"}}, "--prefix must be a plain file name"},
      {{{"--prefix", ""}}, "--prefix must not be empty"},
      {{{"--prefix", ".lvl"}}, "--prefix must not start with a dot (a hidden file)"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps files from one failure out of the next check.
    TempFolder folder;
    const std::string out = folder.File("out");
    const auto run = RunLevelsTool(Generate(out, c.changed));
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The list is empty whether the folder is missing or was made but left empty; what matters is
    // that no file was written.
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{}) << c.message;
  }
}

TEST(GenerateCommand, RefusesAnEmptyFolderAndMissingSettings) {
  TempFolder folder;
  auto run = RunLevelsTool(Generate("", {}));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--out must name a folder"), std::string::npos) << run.err;
  // Joining an empty folder name with a slash would put the first level in the root directory.
  EXPECT_FALSE(files::Exists("/lvl.json"));

  // Only --levels is left out here, so the message has to name that option.
  run = RunLevelsTool({"generate", "--out", folder.path(), "--min-shapes", "3", "--max-shapes", "4",
                       "--prefix", "lvl"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--levels is required"), std::string::npos) << run.err;
}

TEST(GenerateCommand, TheLargestSeedIsTakenAsItIs) {
  TempFolder folder;
  const auto bigRun =
      RunLevelsTool(Generate(folder.File("big"), {{"--seed", "18446744073709551615"}}));
  ASSERT_EQ(bigRun.exitCode, 0) << bigRun.err;
  EXPECT_NE(bigRun.out.find("(seed 18446744073709551615)"), std::string::npos) << bigRun.out;
  const auto manifest = files::ReadText(folder.File("big/manifest.json"));
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  EXPECT_NE(manifest.value().find(R"("seed":18446744073709551615,)"), std::string::npos);
  // And it makes the same levels again.
  const auto before = files::ReadText(folder.File("big/lvl_2.json"));
  ASSERT_TRUE(files::Remove(folder.File("big/lvl_2.json")));
  const auto remade =
      RunLevelsTool({"generate", "--remake", "--out", folder.File("big"), "--quiet"});
  ASSERT_EQ(remade.exitCode, 0) << remade.err;
  const std::regex stamp(R"("timestamp":\d+,)");
  EXPECT_EQ(
      std::regex_replace(files::ReadText(folder.File("big/lvl_2.json")).ValueOr(""), stamp, ""),
      std::regex_replace(before.ValueOr("?"), stamp, ""));
}

// Internal redraws are no failures: with --quiet they print nothing, and the summary counts them
// apart from the levels that were not written.
TEST(GenerateCommand, RedrawsAreReportedAsRedraws) {
  TempFolder folder;
  const Options options{
      {"--levels", "12"}, {"--min-shapes", "12"}, {"--max-shapes", "16"}, {"--seed", "1"}};
  const auto run = RunLevelsTool(Generate(folder.File("a"), options));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("failed:"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("redrawn:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("12 of 12 levels written, 1 redrawn, 0 failed"), std::string::npos)
      << run.out;

  auto loud = Generate(folder.File("b"), options);
  loud.erase(std::find(loud.begin(), loud.end(), "--quiet"));
  const auto told = RunLevelsTool(loud);
  EXPECT_TRUE(std::regex_search(told.out, std::regex("redrawn: job 0: 1[2-6] pieces: ")))
      << told.out;
}

// A manifest that generate could not honour is refused whole, before any level is written,
// naming the member; for a plain run as much as for --remake, which would otherwise fail to
// record what it wrote.
TEST(GenerateCommand, RefusesABrokenManifestBeforeAnyWork) {
  const std::string good =
      R"({"file":"m.json","seed":7,"job":0,"index":0,"pieces":3,"version":"1","levels":2,"jobs":1,"min_shapes":3,"max_shapes":3,"prefix":"m"})";
  auto second = [](const std::string& member, const std::string& value) {
    std::string entry =
        R"({"file":"m_1.json","seed":7,"job":0,"index":1,"pieces":3,"version":"1","levels":2,"jobs":1,"min_shapes":3,"max_shapes":3,"prefix":"m"})";
    const std::regex old("\"" + member + "\":[^,}]*");
    return value.empty() ? std::regex_replace(entry, std::regex(",\"" + member + "\":[^,}]*"), "")
                         : std::regex_replace(entry, old, "\"" + member + "\":" + value);
  };
  struct Case {
    std::string entry;
    const char* message;
  };
  const Case cases[] = {
      {second("seed", R"("abc")"),
       "files[1].seed must be a whole number from 0 to 18446744073709551615"},
      {second("seed", "-1"), "files[1].seed must be"},
      {second("seed", "1.5"), "files[1].seed must be"},
      {second("seed", R"("18446744073709551616")"), "files[1].seed must be"},
      {second("seed", ""), "files[1].seed must be"},
      {second("max_shapes", "2147483647"),
       "files[1].max_shapes must be a whole number from files[1].min_shapes (3) to 255"},
      {second("max_shapes", "100000"), "files[1].max_shapes must be"},
      {second("min_shapes", "1"), "files[1].min_shapes must be"},
      {second("levels", "0"), "files[1].levels must be"},
      {second("jobs", "1000"), "files[1].jobs must be"},
      {second("job", "1"), "files[1].job must be below files[1].jobs (1)"},
      {second("index", "2"), "files[1].index must be below files[1].levels (2)"},
      {second("pieces", "9"), "files[1].pieces must be from 3 to 3"},
      {second("file", R"("manifest.json")"), "files[1].file names the manifest itself"},
      {second("file", R"("../m_1.json")"), "files[1].file must be a plain file name"},
      {second("file", R"("m.json")"), "files[1].file repeats files[0].file"},
      {second("prefix", R"("manifest")"), "files[1].prefix manifest would write"},
      {"7", "files[1] must be an object"},
  };
  for (const Case& c : cases) {
    for (const bool remake : {true, false}) {
      TempFolder folder;
      const std::string manifest =
          R"({"tool":"quorrel-levels generate","files":[)" + good + "," + c.entry + "]}";
      ASSERT_TRUE(files::WriteText(folder.File("manifest.json"), manifest));
      const auto run = RunLevelsTool(
          remake ? std::vector<std::string>{"generate", "--remake", "--out", folder.path()}
                 : Generate(folder.path(), {}));
      EXPECT_EQ(run.exitCode, 2) << c.message << (remake ? " (remake)" : "");
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"manifest.json"}) << c.message;
      EXPECT_EQ(files::ReadText(folder.File("manifest.json")).ValueOr("<unreadable>"), manifest)
          << "the manifest stays";
    }
  }
}

// Every level is whole once the run ends, no temporary file stays, and the manifest names
// exactly the files the run wrote.
TEST(GenerateCommand, LeavesWholeLevelsAndAManifestOfThem) {
  TempFolder folder;
  const auto run = RunLevelsTool(Generate(folder.path(), {{"--levels", "9"}, {"--jobs", "3"}}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> levels;
  for (const std::string& name : FilesIn(folder.path())) {
    EXPECT_FALSE(name.starts_with(".")) << "a temporary file stayed: " << name;
    if (name == "manifest.json") continue;
    levels.push_back(name);
    EXPECT_TRUE(ParseJson(files::ReadText(folder.File(name)).ValueOr("")).ok()) << name;
  }
  EXPECT_EQ(levels.size(), 9u);
  const JsonNode manifest =
      ParseJson(files::ReadText(folder.File("manifest.json")).ValueOr("")).ValueOr({});
  std::vector<std::string> listed;
  for (const JsonNode& entry : manifest["files"].Elements())
    listed.push_back(entry["file"].AsText());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, levels);
}

std::vector<std::string> ManifestFiles(const std::string& folder) {
  const JsonNode manifest =
      ParseJson(files::ReadText(files::JoinPath(folder, "manifest.json")).ValueOr("")).ValueOr({});
  std::vector<std::string> listed;
  for (const JsonNode& entry : manifest["files"].Elements())
    listed.push_back(entry["file"].AsText());
  std::sort(listed.begin(), listed.end());
  return listed;
}

// A second run into a folder while one is writing there would take the same free names and
// rewrite the manifest from what it read at its start; it is refused and touches nothing.
TEST(GenerateCommand, RefusesAFolderAnotherRunIsWritingInto) {
  TempFolder folder;
  ASSERT_EQ(RunLevelsTool(Generate(folder.path(), {})).exitCode, 0);
  const Result<std::string> manifest = files::ReadText(folder.File("manifest.json"));
  ASSERT_TRUE(manifest) << manifest.error();
  const std::vector<std::string> before = FilesIn(folder.path());
  const files::FolderLock running(folder.path(), files::FolderLock::On::FolderItself);
  ASSERT_EQ(running.status(), files::FolderLock::Status::Locked) << running.error();
  for (const auto& args :
       {Generate(folder.path(), {{"--seed", "8"}}),
        std::vector<std::string>{"generate", "--remake", "--out", folder.path()}}) {
    const auto run = RunLevelsTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("another generate is writing into " + folder.path()), std::string::npos)
        << run.err;
    EXPECT_EQ(FilesIn(folder.path()), before);
    EXPECT_EQ(files::ReadText(folder.File("manifest.json")).ValueOr("<unreadable>"),
              manifest.value());
  }
}

// Ctrl-C in the middle of a run: the jobs end after the level each is on, every level file in
// the folder is whole and named in the manifest (with the earlier run's), and the run says so.
TEST(GenerateCommand, AnInterruptedRunRecordsWhatItWrote) {
  TempFolder folder;
  ASSERT_EQ(RunLevelsTool(Generate(folder.path(), {{"--prefix", "early"}})).exitCode, 0);
  std::vector<std::string> args =
      Generate(folder.path(),
               {{"--levels", "100000"}, {"--jobs", "2"}, {"--seed", "9"}, {"--prefix", "late"}});
  args.erase(std::find(args.begin(), args.end(), "--quiet"));  // the seed line says it has begun
  args.insert(args.begin(), QUORREL_LEVELS_TOOL);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::signal(SIGINT, SIG_DFL);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  bool signalled = false;
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
    if (!signalled && text.find('\n') != std::string::npos) {
      ASSERT_EQ(::kill(child, SIGINT), 0);
      signalled = true;
    }
  }
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself:\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << "not all levels were written";
  EXPECT_EQ(text.rfind("seed 9\n", 0), 0u) << text;
  EXPECT_NE(text.find("interrupted: the levels written so far are whole and in the manifest\n"),
            std::string::npos)
      << text;
  // What was never begun is told apart from what failed.
  EXPECT_NE(text.find(" 0 failed, "), std::string::npos) << text;
  EXPECT_NE(text.find(" not attempted, in "), std::string::npos) << text;
  std::vector<std::string> levels;
  for (const std::string& name : FilesIn(folder.path())) {
    EXPECT_FALSE(name.starts_with(".")) << "a temporary file stayed: " << name;
    if (name != "manifest.json") levels.push_back(name);
  }
  EXPECT_EQ(ManifestFiles(folder.path()), levels);
  EXPECT_EQ(std::count_if(levels.begin(), levels.end(),
                          [](const std::string& name) { return name.starts_with("early"); }),
            3);
  std::vector<std::string> check{"check"};
  for (const std::string& name : levels) check.push_back(folder.File(name));
  const auto checked = RunLevelsTool(check);
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
}

std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash = 1469598103934665603ull) {
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Each level is drawn from the seed and its place in the run alone, and the jobs take the levels
// from one counter: any number of jobs writes the same bytes, and --remake makes them again.
TEST(GenerateCommand, TheSameLevelsForAnyNumberOfJobs) {
  TempFolder one;
  TempFolder many;
  const Options run{{"--levels", "40"},
                    {"--min-shapes", "4"},
                    {"--max-shapes", "20"},
                    {"--seed", "11"},
                    {"--timestamp", "0"}};
  Options manyJobs = run;
  manyJobs.push_back({"--jobs", "15"});
  ASSERT_EQ(RunLevelsTool(Generate(one.path(), run)).exitCode, 0);
  ASSERT_EQ(RunLevelsTool(Generate(many.path(), manyJobs)).exitCode, 0);
  std::uint64_t hash = Fnv1a("");
  int levels = 0;
  for (const std::string& name : FilesIn(one.path())) {
    if (name == "manifest.json") continue;
    const std::string text = files::ReadText(one.File(name)).ValueOr("");
    EXPECT_EQ(files::ReadText(many.File(name)).ValueOr(""), text) << name;
    hash = Fnv1a(text, hash);
    ++levels;
  }
  EXPECT_EQ(levels, 40);
  EXPECT_EQ(FilesIn(many.path()), FilesIn(one.path()));
  // Any change of the generated geometry shows here first; update the value only on purpose.
  // Re-pinned when the snapping began to refuse moves that fold a piece over itself (version 3),
  // and again when it began to judge a move by the corners it changes alone and to keep pieces
  // apart (version 4).
  EXPECT_EQ(hash, 8503237177196741042ull) << "geometry hash";
  const JsonNode manifest =
      ParseJson(files::ReadText(many.File("manifest.json")).ValueOr("")).ValueOr({});
  ASSERT_EQ(manifest["files"].Count(), 40u);
  EXPECT_EQ(manifest["files"][0]["generator_version"].AsInt(), 4);

  const auto remade = RunLevelsTool({"generate", "--remake", "--out", many.path(), "--quiet"});
  ASSERT_EQ(remade.exitCode, 0) << remade.out << remade.err;
  const std::regex stamp(R"("timestamp":\d+,)");
  for (const std::string& name : FilesIn(one.path())) {
    if (name == "manifest.json") continue;
    EXPECT_EQ(std::regex_replace(files::ReadText(many.File(name)).ValueOr(""), stamp, ""),
              std::regex_replace(files::ReadText(one.File(name)).ValueOr(""), stamp, ""))
        << name;
  }
}

// A manifest of an older version is remade as that version made it: the same bytes as then,
// pinned. Version 2 had level streams but let the snapping fold a piece over itself; version 3
// judged every corner of the puzzle at every move and let a corner land on another edge.
TEST(GenerateCommand, RemakeOfAnOlderManifestGivesItsOwnLevelsBack) {
  TempFolder made;
  ASSERT_EQ(RunLevelsTool(Generate(made.path(), {{"--levels", "40"},
                                                 {"--min-shapes", "4"},
                                                 {"--max-shapes", "20"},
                                                 {"--seed", "11"},
                                                 {"--timestamp", "0"}}))
                .exitCode,
            0);
  const std::string manifest = files::ReadText(made.File("manifest.json")).ValueOr("");
  const std::regex version(R"("generator_version":4)");
  ASSERT_TRUE(std::regex_search(manifest, version));
  const struct {
    int version;
    std::uint64_t hash;
  } olderVersions[] = {{2, 5155957846978016895ull}, {3, 13845882778879839113ull}};
  for (const auto& older : olderVersions) {
    TempFolder old;
    ASSERT_TRUE(files::WriteText(
        old.File("manifest.json"),
        std::regex_replace(manifest, version,
                           "\"generator_version\":" + std::to_string(older.version))));
    const auto remade = RunLevelsTool({"generate", "--remake", "--out", old.path(), "--quiet"});
    ASSERT_EQ(remade.exitCode, 0) << remade.out << remade.err;
    // A remade file is stamped with the time it is made again.
    const std::regex stamp(R"("timestamp":\d+,)");
    std::uint64_t hash = Fnv1a("");
    int differ = 0;
    for (const std::string& name : FilesIn(made.path())) {
      if (name == "manifest.json") continue;
      const std::string text = std::regex_replace(files::ReadText(old.File(name)).ValueOr(""),
                                                  stamp, R"("timestamp":0,)");
      hash = Fnv1a(text, hash);
      differ += text != files::ReadText(made.File(name)).ValueOr("") ? 1 : 0;
    }
    EXPECT_EQ(hash, older.hash) << "the version " << older.version << " levels of this seed";
    EXPECT_GT(differ, 0) << "version " << older.version << " and the current one differ on some "
                         << "level of the run";
  }
}

// The shipped packs are made again from their manifests byte for byte (apart from the time
// stamps), also those whose runs drew levels again and those recorded before runs noted their
// snapping passes; a change of the generator that would change them shows here.
TEST(GenerateCommand, RemakeGivesTheShippedLevelsBack) {
  const std::regex stamp(R"("timestamp":\d+,)");
  for (const char* pack : {"b1_p3", "b3_p3"}) {
    TempFolder folder;
    const std::string shipped = testing::SourceDir() + "/content/levels/" + pack;
    const auto manifest = files::ReadText(shipped + "/manifest.json");
    ASSERT_TRUE(manifest.ok()) << pack;
    ASSERT_TRUE(files::WriteText(folder.File("manifest.json"), manifest.value()));
    const auto run = RunLevelsTool({"generate", "--remake", "--out", folder.path(), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    int compared = 0;
    for (const std::string& name : FilesIn(folder.path())) {
      if (name == "manifest.json") continue;
      const auto original = files::ReadText(shipped + "/" + name);
      ASSERT_TRUE(original.ok()) << pack << "/" << name;
      EXPECT_EQ(std::regex_replace(files::ReadText(folder.File(name)).ValueOr(""), stamp, ""),
                std::regex_replace(original.value(), stamp, ""))
          << pack << "/" << name;
      ++compared;
    }
    EXPECT_EQ(compared, 24) << pack;
  }
}

}  // namespace
}  // namespace quorrel
