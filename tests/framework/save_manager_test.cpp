/*
 * Runs the save service against real files and checks what is written, what is read back and what
 * happens when either goes wrong. Saveables register on Awake and fetch their section by id; on a
 * save each hands over a JsonMap, and the joined text is scrambled before it reaches save.txt.
 * Saves come from a direct call, a pause or the scene's unloading, and the previous good file
 * becomes save.txt.bak. To act out a restart, a test unloads the scene and builds a new one, since
 * a manager keeps what it has read.
 */
#include "framework/save_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "framework/encrypt_decrypt.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// A saveable service whose section is whatever the test puts in `section`; it restores itself
// on Awake the way the game's services do.
class SectionOwner : public Behaviour, public ISaveable {
 public:
  explicit SectionOwner(std::string id) : id_(std::move(id)) {}
  // Needs a SaveManager that is already awake, because Instance() is used without a null check;
  // NewScene must therefore come before AddOwner.
  void Awake() override {
    SaveManager::Instance()->Register(*this);
    // A null result means there is no section for this id; restored then keeps its default, which
    // reads as absent.
    if (const JsonNode* node = SaveManager::Instance()->LoadSave(*this)) restored = *node;
  }
  std::string SaveId() const override { return id_; }
  // Returns a copy, so the same section can be saved again and again.
  JsonMap Save() override { return section; }

  JsonMap section;
  JsonNode restored;

 private:
  std::string id_;
};

struct SaveFixture : ::testing::Test {
  // Declared before the engine and so destroyed after it: a save made while the engine goes down
  // still has its folder.
  testing::ScopedDataFolder data;
  Engine engine;
  ScopedLogCapture capture;

  SaveManager& NewScene() {
    Scene& scene = engine.LoadEmptyScene();
    return scene.CreateObject("save_manager").AddComponent<SaveManager>();
  }
  SectionOwner& AddOwner(const std::string& id) {
    return engine.activeScene()->CreateObject(id).AddComponent<SectionOwner>(id);
  }
  // EncryptDecrypt is its own inverse, so this gives the plain text. A missing file yields a
  // scrambled "<missing>", which matches none of the expected texts.
  std::string PlainFile(const std::string& name = "save.txt") const {
    return EncryptDecrypt(files::ReadText(data.File(name)).ValueOr("<missing>"), kDefaultSaveKey);
  }
  // The contents of the unreadable saves kept aside, oldest first.
  std::vector<std::string> KeptCorrupt() const {
    std::vector<std::string> texts;
    for (const std::string& path : files::KeptAside(data.File("save.txt"), "corrupt")) {
      // Left scrambled, so that tests can compare it with the very text they stored.
      texts.push_back(files::ReadText(path).ValueOr("<unreadable>"));
    }
    return texts;
  }
};

TEST_F(SaveFixture, NoSaveablesWritesAnEmptyObject) {
  SaveManager& manager = NewScene();
  // With nothing registered a save still succeeds and writes an object with no sections.
  ASSERT_TRUE(manager.Save());
  EXPECT_EQ(manager.SaveFilePath(), data.File("save.txt"));
  EXPECT_EQ(files::ReadText(data.File("save.txt")).value(), EncryptDecrypt("{}", kDefaultSaveKey));
  EXPECT_NE(files::ReadText(data.File("save.txt")).value(), "{}") << "the file is scrambled";
}

TEST_F(SaveFixture, SectionsRoundTripThroughTheFileInRegistrationOrder) {
  NewScene();
  SectionOwner& game = AddOwner("game");
  SectionOwner& sound = AddOwner("sound_manager");
  // Set after Awake has done its loading; the manager asks for it only when it saves. The stamp
  // ends in a quarter, which a double holds exactly, so it can be compared for equality after the
  // round trip.
  game.section = JsonMap{
      {"list", JsonList{JsonMap{{"id", "p_1"}, {"n", 2}}, JsonMap{{"id", "p_2"}, {"n", 3}}}},
      {"counts", JsonMap{{"a", 1}, {"b", -7}}},
      {"flag", true},
      {"int", 42},
      {"stamp", 1608060745093.25}};
  sound.section = JsonMap{{"music", false}};
  engine.UnloadScene();  // the save service saves when it is destroyed
  EXPECT_EQ(PlainFile(),
            R"({"game":{"list":[{"id":"p_1","n":2},{"id":"p_2","n":3}],"counts":{"a":1,"b":-7},)"
            R"("flag":true,"int":42,"stamp":1608060745093.25},"sound_manager":{"music":false}})");

  // A new manager has nothing in memory, so these values can only come from the file.
  NewScene();
  const JsonNode& restored = AddOwner("game").restored;
  EXPECT_EQ(restored["list"][1]["id"].AsText(), "p_2");
  EXPECT_EQ(restored["list"][1]["n"].AsInt(), 3);
  EXPECT_EQ(restored["counts"]["b"].AsInt(), -7);
  EXPECT_TRUE(restored["flag"].AsBool());
  EXPECT_EQ(restored["int"].AsInt(), 42);
  EXPECT_EQ(restored["stamp"].AsDouble(), 1608060745093.25);
  // An id that was never saved gets no section, even though the file was read without trouble.
  EXPECT_TRUE(AddOwner("absent").restored.IsAbsent());
}

TEST_F(SaveFixture, PauseSavesResumeDoesNot) {
  NewScene();
  SectionOwner& owner = AddOwner("game");
  // The log line with the path is expected once the first frame has run.
  engine.Frame(0.1f);
  EXPECT_TRUE(capture.sink().Contains(LogLevel::Info, "Save file path: " + data.File("save.txt")));
  owner.section = JsonMap{{"v", 1}};
  engine.Pause(true);
  EXPECT_EQ(PlainFile(), R"({"game":{"v":1}})");
  // Changed after the pause, so a save made on resume would show up as v 2 in the file.
  owner.section = JsonMap{{"v", 2}};
  engine.Pause(false);
  EXPECT_EQ(PlainFile(), R"({"game":{"v":1}})");
}

TEST_F(SaveFixture, ASecondSaveManagerNeverWritesOverTheSave) {
  NewScene();
  SectionOwner& owner = AddOwner("game");
  // Made after the first: it does not take the slot, so no saveable ever registers with it.
  engine.activeScene()->CreateObject("second_save_manager").AddComponent<SaveManager>();
  EXPECT_TRUE(capture.sink().Contains(
      LogLevel::Warning, "[SingletonComponent] Instance already set for type SaveManager"));
  engine.Frame(0.1f);
  owner.section = JsonMap{{"v", 1}};
  // The pause reaches both managers. The second has no saveables, so if it wrote, the file would
  // become {} and lose v 1.
  engine.Pause(true);
  EXPECT_EQ(PlainFile(), R"({"game":{"v":1}})");
  owner.section = JsonMap{{"v", 2}};
  // Unloading is the other point where the second manager could write over the file.
  engine.UnloadScene();
  EXPECT_EQ(PlainFile(), R"({"game":{"v":2}})");
}

TEST_F(SaveFixture, TheFileIsReadOncePerRun) {
  ASSERT_TRUE(files::WriteText(data.File("save.txt"),
                               EncryptDecrypt(R"({"game":{"v":5}})", kDefaultSaveKey)));
  SaveManager& manager = NewScene();
  // This first request reads the file. With the file then removed, the later ones can only be
  // answered from memory.
  ASSERT_NE(manager.LoadSave("game"), nullptr);
  files::Remove(data.File("save.txt"));
  ASSERT_NE(manager.LoadSave("game"), nullptr);
  EXPECT_EQ((*manager.LoadSave("game"))["v"].AsInt(), 5);
}

TEST_F(SaveFixture, DuplicateIdsWriteNothing) {
  SaveManager& manager = NewScene();
  AddOwner("game");
  AddOwner("game");
  // JsonMap refuses a second equal key, so one of the two sections would be lost. The save stops
  // before it touches the file, and the returned error is logged with the manager's prefix.
  EXPECT_EQ(manager.Save().error(),
            "Two saveables use the save id game; the save file was not written.");
  EXPECT_FALSE(files::Exists(data.File("save.txt")));
  EXPECT_TRUE(capture.sink().Contains(
      LogLevel::Error,
      "[SaveManager] Two saveables use the save id game; the save file was not written."));
}

TEST_F(SaveFixture, EachSaveKeepsThePreviousGoodFileAsBackup) {
  SaveManager& manager = NewScene();
  SectionOwner& owner = AddOwner("game");
  owner.section = JsonMap{{"v", 1}};
  ASSERT_TRUE(manager.Save());
  // The first save has no earlier file to turn into a backup.
  EXPECT_FALSE(files::Exists(data.File("save.txt.bak")));
  owner.section = JsonMap{{"v", 2}};
  ASSERT_TRUE(manager.Save());
  // The second save moves v 1 to the backup and writes v 2 in its place.
  EXPECT_EQ(PlainFile("save.txt.bak"), R"({"game":{"v":1}})");
  EXPECT_EQ(PlainFile(), R"({"game":{"v":2}})");
}

TEST_F(SaveFixture, CorruptSaveIsKeptAsideAndTheBackupRead) {
  // Scrambled with the right key but cut off, so it decodes well and fails only as JSON.
  const std::string garbage = EncryptDecrypt(R"({"game":{"v":)", kDefaultSaveKey);
  ASSERT_TRUE(files::WriteText(data.File("save.txt"), garbage));
  ASSERT_TRUE(files::WriteText(data.File("save.txt.bak"),
                               EncryptDecrypt(R"({"game":{"v":3}})", kDefaultSaveKey)));
  NewScene();
  SectionOwner& owner = AddOwner("game");
  // The value comes from save.txt.bak, as save.txt cannot be parsed.
  EXPECT_EQ(owner.restored["v"].AsInt(), 3);
  ASSERT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(KeptCorrupt(), std::vector<std::string>{garbage});
  const std::string keptPath = files::KeptAside(data.File("save.txt"), "corrupt").at(0);
  EXPECT_NE(capture.sink().Texts(LogLevel::Error)[0].find("kept it as " + keptPath),
            std::string::npos)
      << "the log says where";

  owner.section = JsonMap{{"v", 4}};
  engine.UnloadScene();
  EXPECT_EQ(PlainFile(), R"({"game":{"v":4}})");
  EXPECT_EQ(KeptCorrupt(), std::vector<std::string>{garbage}) << "never overwritten";

  // A second unreadable save is kept under a name of its own beside the first.
  const std::string other = EncryptDecrypt(R"({"game":[)", kDefaultSaveKey);
  ASSERT_TRUE(files::WriteText(data.File("save.txt"), other));
  NewScene();
  // Still 3 and not 4: the unreadable file had been moved aside, so the save on unload found
  // nothing to back up and left save.txt.bak alone. The v 4 it wrote was then overwritten by the
  // broken text above.
  EXPECT_EQ(AddOwner("game").restored["v"].AsInt(), 3);
  EXPECT_EQ(KeptCorrupt(), (std::vector<std::string>{garbage, other}));
}

TEST_F(SaveFixture, CorruptSaveWithoutBackupStartsFromDefaults) {
  struct Case {
    const char* name;
    std::string stored;
  };
  // Each row fails in its own way: cut-off JSON, plain text that decoding turns into nonsense,
  // valid JSON that is not an object, and no text at all.
  const Case cases[] = {
      {"truncated", EncryptDecrypt(R"({"game":)", kDefaultSaveKey)},
      {"unscrambled plain text", R"({"game":{"v":1}})"},
      {"a bare value", EncryptDecrypt("42", kDefaultSaveKey)},
      {"empty", ""},
  };
  std::vector<std::string> kept;
  for (const auto& c : cases) {
    ASSERT_TRUE(files::WriteText(data.File("save.txt"), c.stored)) << c.name;
    // Drops the lines of the previous case so that exactly one error is counted for this one.
    capture.sink().Clear();
    NewScene();
    EXPECT_TRUE(AddOwner("game").restored.IsAbsent()) << c.name;
    EXPECT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u) << c.name;
    kept.push_back(c.stored);
    EXPECT_EQ(KeptCorrupt(), kept) << c.name;
    // Unloading writes a good save.txt, which the next round overwrites directly. No save.txt.bak
    // ever arises, so each case really starts without a backup.
    engine.UnloadScene();
  }
  // Only the newest few copies stay.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(files::WriteText(data.File("save.txt"), "bad " + std::to_string(i)));
    NewScene();
    AddOwner("game");
    engine.UnloadScene();
  }
  // Four cases and four bad files make eight copies, of which the newest five stay. kept[3] is the
  // empty text of the last case.
  EXPECT_EQ(KeptCorrupt(), (std::vector<std::string>{kept[3], "bad 0", "bad 1", "bad 2", "bad 3"}));
}

// The player may keep the save elsewhere (a synced folder) and link it: while the link leads to a
// save of ours, saves go through it, written atomically beside the target, and it stays a link.
TEST_F(SaveFixture, ALinkToASaveOfOursIsWrittenThroughToItsTarget) {
  testing::TempFolder elsewhere;
  const std::string target = elsewhere.File("my-save.txt");
  ASSERT_TRUE(files::WriteText(target, EncryptDecrypt(R"({"game":{"v":0}})", kDefaultSaveKey)));
  // symlink takes the target first and the name of the link second.
  ASSERT_EQ(::symlink(target.c_str(), data.File("save.txt").c_str()), 0);
  SaveManager& manager = NewScene();
  SectionOwner& owner = AddOwner("game");
  EXPECT_EQ(owner.restored["v"].AsInt(), 0);
  // Two rounds, because the first save could keep the link and the next still replace it; the
  // second also makes v 1 the backup.
  for (int v = 1; v <= 2; ++v) {
    owner.section = JsonMap{{"v", v}};
    ASSERT_TRUE(manager.Save());
    struct stat info {};
    // lstat describes the link itself, where stat would follow it and always report the target.
    ASSERT_EQ(::lstat(data.File("save.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(EncryptDecrypt(files::ReadText(target).ValueOr(""), kDefaultSaveKey),
              R"({"game":{"v":)" + std::to_string(v) + "}}");
  }
  // The backup lies beside the link in the data folder, not beside the target.
  EXPECT_EQ(PlainFile("save.txt.bak"), R"({"game":{"v":1}})");
  engine.UnloadScene();
  NewScene();
  EXPECT_EQ(AddOwner("game").restored["v"].AsInt(), 2);
}

// A save.txt (or save.txt.bak) linked to a file that is no save of ours (the player's profile,
// a system file when run as root) is never written: the save becomes a file of its own. The
// unreadable link is kept aside once in the start, whatever the number of sections.
TEST_F(SaveFixture, ALinkToAForeignFileIsReplacedAndItsTargetLeftAlone) {
  testing::TempFolder elsewhere;
  const std::string profile = elsewhere.File("profile");
  const std::string passwd = elsewhere.File("passwd");
  ASSERT_TRUE(files::WriteText(profile, "export PATH=$HOME/bin:$PATH\n"));
  ASSERT_TRUE(files::WriteText(passwd, "root:x:0:0:root:/root:/bin/bash\n"));
  ASSERT_EQ(::symlink(profile.c_str(), data.File("save.txt").c_str()), 0);
  ASSERT_EQ(::symlink(passwd.c_str(), data.File("save.txt.bak").c_str()), 0);
  capture.sink().Clear();
  SaveManager& manager = NewScene();
  SectionOwner& game = AddOwner("game");
  AddOwner("currency_manager");
  AddOwner("sound_manager");
  // Three saveables asked for their sections, but the file was read and reported once.
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u) << "one report for three sections";
  const std::vector<std::string> kept = files::KeptAside(data.File("save.txt"), "corrupt");
  ASSERT_EQ(kept.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::lstat(kept[0].c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link itself is kept aside, nothing is copied";

  game.section = JsonMap{{"v", 1}};
  ASSERT_TRUE(manager.Save());
  // A second save is needed to reach the backup: only then does the v 1 file take the place of the
  // save.txt.bak link.
  game.section = JsonMap{{"v", 2}};
  ASSERT_TRUE(manager.Save());
  EXPECT_EQ(files::ReadText(profile).ValueOr("<unreadable>"), "export PATH=$HOME/bin:$PATH\n");
  EXPECT_EQ(files::ReadText(passwd).ValueOr("<unreadable>"), "root:x:0:0:root:/root:/bin/bash\n");
  for (const char* name : {"save.txt", "save.txt.bak"}) {
    // lstat again, since a link left in place would pass for a regular file if it were followed.
    ASSERT_EQ(::lstat(data.File(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
  }
  // Saveables that left their section empty still appear, each with an empty object.
  EXPECT_EQ(PlainFile(), R"({"game":{"v":2},"currency_manager":{},"sound_manager":{}})");
  EXPECT_EQ(PlainFile("save.txt.bak"),
            R"({"game":{"v":1},"currency_manager":{},"sound_manager":{}})");
}

// No 64-bit integer holds these; they read as the nearest end and the rest of the text stands.
TEST(SaveText, WholeNumbersBeyondSixtyFourBitsAreClampedAndNothingElse) {
  struct Case {
    std::string text;
    std::string clamped;
    std::size_t count;
  };
  // The ends are 2^64 - 1 and -2^63, so 18446744073709551616 is one too many and becomes ...615,
  // while the ends themselves stay. Digits inside strings are left alone, even after an escaped
  // quote. So are numbers with an exponent, a fraction or a leading zero, which are not plain
  // whole numbers.
  const Case cases[] = {
      {R"({"a":18446744073709551616,"b":2})", R"({"a":18446744073709551615,"b":2})", 1},
      {R"([-9223372036854775809,99999999999999999999999])",
       R"([-9223372036854775808,18446744073709551615])", 2},
      {R"([18446744073709551615,-9223372036854775808,0,-0])",
       R"([18446744073709551615,-9223372036854775808,0,-0])", 0},
      {R"({"18446744073709551616":"-9223372036854775809 \" 18446744073709551616"})",
       R"({"18446744073709551616":"-9223372036854775809 \" 18446744073709551616"})", 0},
      {R"([1e400,18446744073709551616.5,018446744073709551616])",
       R"([1e400,18446744073709551616.5,018446744073709551616])", 0},
  };
  for (const Case& c : cases) {
    // ClampWholeNumbers edits its argument in place and returns how many numbers it changed, so it
    // works on a copy.
    std::string text = c.text;
    EXPECT_EQ(ClampWholeNumbers(text), c.count) << c.text;
    EXPECT_EQ(text, c.clamped);
  }
}

// A full disk or a read-only folder fails at every save point: one error line for the run of
// failures, a new try at each save point, and a line when saving works again.
TEST_F(SaveFixture, APersistentWriteFailureIsLoggedOnceAndTriedAtEverySavePoint) {
  SaveManager& manager = NewScene();
  SectionOwner& owner = AddOwner("game");
  owner.section = JsonMap{{"v", 1}};
  // Made only after the owner has loaded its section, so the folder is met by writing alone and
  // not taken for an unreadable save.
  ASSERT_EQ(::mkdir(data.File("save.txt").c_str(), 0755),
            0);  // nothing can replace a folder by rename
  capture.sink().Clear();
  for (int pause = 0; pause < 3; ++pause) {
    engine.Pause(true);
    engine.Pause(false);
  }
  const Result<void> saved = manager.Save();
  EXPECT_TRUE(saved.error().starts_with("Could not write the save file ")) << saved.error();
  // Three pauses and one direct call make four failed saves but a single line.
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(capture.sink().Texts(LogLevel::Warning).empty());
  ASSERT_EQ(::rmdir(data.File("save.txt").c_str()), 0);
  // Cleared so that the line about recovery is the only one left to compare.
  capture.sink().Clear();
  engine.Pause(true);
  EXPECT_EQ(PlainFile(), R"({"game":{"v":1}})");
  EXPECT_EQ(capture.sink().Texts(LogLevel::Info),
            std::vector<std::string>{"[SaveManager] The save file " + data.File("save.txt") +
                                     " is written again."});
}

TEST_F(SaveFixture, StartRemovesTemporariesOfWritersThatDiedMidSave) {
  // The child leaves through _exit, which skips the exit handlers and buffered output it shares
  // with the test program. Once waitpid has collected it, its pid names no running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a pid that no longer runs
  const std::string dead = data.File(".save.txt.tmp-" + std::to_string(child) + "-0-1");
  // The parent of the test program is still running, so its pid stands for a live writer.
  const std::string live = data.File(".save.txt.tmp-" + std::to_string(getppid()) + "-0-1");
  // Has the same dead pid but belongs to another file, so the name must be checked as well as the
  // pid.
  const std::string other = data.File(".prefs.json.tmp-" + std::to_string(child) + "-0-1");
  for (const std::string& path : {dead, live, other})
    ASSERT_TRUE(files::WriteText(path, "partial"));
  NewScene();
  engine.Frame(0.1f);
  EXPECT_FALSE(files::Exists(dead));
  EXPECT_TRUE(files::Exists(live)) << "a writer that still runs keeps its file";
  EXPECT_TRUE(files::Exists(other)) << "only the save file's temporaries";
}

TEST_F(SaveFixture, AnUnusableKeySettingIsRefused) {
  SaveManager& manager = NewScene();
  // This key would turn ordinary characters into surrogates, so it is refused and the key in use
  // stays.
  manager.SetKey(0xD800);
  EXPECT_EQ(manager.key(), kDefaultSaveKey);
  // 77 is below 1024 and so changes only the low ten bits of a unit, which cannot move it into or
  // out of either half of the surrogate range.
  manager.SetKey(77);
  EXPECT_EQ(manager.key(), 77);
}

}  // namespace
}  // namespace quorrel
