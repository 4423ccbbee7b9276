/*
 * Holds a Prefs store to its rules: typed values with defaults, changes that stay in memory until
 * Flush, and a JSON file that the next store on the same path reads back. A typical test builds a
 * store with MakeFilePrefs in a temporary folder, changes it, flushes it, and then looks at the
 * file or opens a second store on it. Others first put something unsuitable at the path and check
 * what is logged, what becomes of the old content and that the store still works. Log lines are
 * observed through a ScopedLogCapture created before the calls it should see.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::TempFolder;

// The same rules hold for the store in memory and the one in a file.
void ExpectStoreRules(Prefs& prefs) {
  // The store must come in empty, as the first checks expect defaults: 0 and the empty text unless
  // the caller names another.
  EXPECT_EQ(prefs.GetInt("TotalHints"), 0);
  EXPECT_EQ(prefs.GetInt("AdShowCounter", 1), 1);
  EXPECT_EQ(prefs.GetString("Reward_Claim_Datetime"), "");
  EXPECT_EQ(prefs.GetString("Reward_Claim_Datetime", "never"), "never");
  EXPECT_FALSE(prefs.HasKey("TotalHints"));

  prefs.SetInt("TotalHints", 3);
  // This replaces the 3 with the smallest int. It is written as a difference because 2147483648
  // does not fit an int, and the minus sign would apply only afterwards.
  prefs.SetInt("TotalHints", -2147483647 - 1);
  prefs.SetString("Reward_Claim_Datetime", "12/23/2026 07:10:11");
  EXPECT_TRUE(prefs.HasKey("TotalHints"));
  EXPECT_EQ(prefs.GetInt("TotalHints", 5), -2147483647 - 1);
  EXPECT_EQ(prefs.GetString("Reward_Claim_Datetime"), "12/23/2026 07:10:11");
  // A key of the other kind reads as the default.
  EXPECT_EQ(prefs.GetInt("Reward_Claim_Datetime", 9), 9);
  EXPECT_EQ(prefs.GetString("TotalHints", "d"), "d");

  prefs.DeleteKey("TotalHints");
  EXPECT_FALSE(prefs.HasKey("TotalHints"));
  EXPECT_EQ(prefs.GetInt("TotalHints", 4), 4);
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("Reward_Claim_Datetime"));
  EXPECT_TRUE(prefs.Flush());
}

TEST(Prefs, MemoryAndFileStoresSetGetAndDefault) {
  ExpectStoreRules(*MakeMemoryPrefs());
  TempFolder folder;
  ExpectStoreRules(*MakeFilePrefs(folder.File("prefs.json")));
}

TEST(Prefs, FlushPersistsForTheNextStoreOnTheSameFile) {
  TempFolder folder;
  const std::string path = folder.File("prefs.json");
  // Quotes, a backslash, control characters and a non-ASCII letter must come back unchanged after
  // being escaped in the JSON file.
  const std::string awkward = "quote \" backslash \\ newline \n tab \t é \x01 end";
  {
    auto prefs = MakeFilePrefs(path);
    prefs->SetInt("Next_Reward_Index", 4);
    prefs->SetInt("Call_Once", 1);
    prefs->SetString("Reward_Claim_Datetime", awkward);
    prefs->SetString("key \"with\" quotes", "v");
    EXPECT_FALSE(files::Exists(path));  // nothing is written before Flush
    ASSERT_TRUE(prefs->Flush());
    EXPECT_TRUE(files::Exists(path));
  }
  const Result<JsonNode> stored = ParseJson(files::ReadText(path).ValueOr(""));
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(stored.value()["Next_Reward_Index"].AsInt(), 4);

  auto again = MakeFilePrefs(path);
  EXPECT_EQ(again->GetInt("Next_Reward_Index"), 4);
  EXPECT_EQ(again->GetInt("Call_Once"), 1);
  EXPECT_EQ(again->GetString("Reward_Claim_Datetime"), awkward);
  EXPECT_EQ(again->GetString("key \"with\" quotes"), "v");
}

TEST(Prefs, FlushWritesOnlyWhenSomethingChanged) {
  TempFolder folder;
  const std::string path = folder.File("prefs.json");
  auto prefs = MakeFilePrefs(path);
  EXPECT_TRUE(prefs->Flush());
  EXPECT_FALSE(files::Exists(path));
  prefs->SetInt("rateUsCounter", 2);
  ASSERT_TRUE(prefs->Flush());
  // With the file removed behind the store's back, the path exists again only if a later Flush
  // really writes, which makes needless writes visible.
  ASSERT_TRUE(files::Remove(path));
  EXPECT_TRUE(prefs->Flush());  // clean: no write
  EXPECT_FALSE(files::Exists(path));
  prefs->SetInt("rateUsCounter", 2);  // the same value changes nothing
  EXPECT_TRUE(prefs->Flush());
  EXPECT_FALSE(files::Exists(path));
  // Deleting a key that is not there counts as no change either.
  prefs->DeleteKey("absent");
  EXPECT_TRUE(prefs->Flush());
  EXPECT_FALSE(files::Exists(path));
  prefs->SetInt("rateUsCounter", 3);
  EXPECT_TRUE(prefs->Flush());
  EXPECT_TRUE(files::Exists(path));
}

TEST(Prefs, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  // An object cut short, valid JSON that is not an object, bytes that are no JSON, and an empty
  // file: an existing but empty file counts as damaged, not as a new store.
  const std::string corruptTexts[] = {"{\"TotalHints\": 3,", "[1, 2]", "\x01\x02garbage", ""};
  for (const std::string& corrupt : corruptTexts) {
    SCOPED_TRACE(corrupt);
    TempFolder folder;
    const std::string path = folder.File("prefs.json");
    ASSERT_TRUE(files::WriteText(path, corrupt));
    ScopedLogCapture capture;
    auto prefs = MakeFilePrefs(path);
    EXPECT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
    // Counting the lines of every level shows that the one error is all that is logged.
    EXPECT_EQ(capture.sink().Lines().size(), 1u);
    EXPECT_FALSE(prefs->HasKey("TotalHints"));
    const std::vector<std::string> kept = files::KeptAside(path, "corrupt");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(files::ReadText(kept[0]).ValueOr("<unreadable>"), corrupt);
    EXPECT_NE(capture.sink().Texts(LogLevel::Error)[0].find("kept as " + kept[0]),
              std::string::npos);
    // The damaged file was moved, not copied, so the path stays free until the next flush.
    EXPECT_FALSE(files::Exists(path));

    prefs->SetInt("TotalHints", 5);
    ASSERT_TRUE(prefs->Flush());
    EXPECT_EQ(MakeFilePrefs(path)->GetInt("TotalHints"), 5);
    EXPECT_EQ(files::ReadText(kept[0]).ValueOr("<unreadable>"),
              corrupt);  // the kept copy is left alone
  }
}

// A second damaged store must not replace the copy kept of the first; only the newest few stay.
TEST(Prefs, EachCorruptFileIsKeptUnderItsOwnNameAndTheNewestFiveStay) {
  TempFolder folder;
  const std::string path = folder.File("prefs.json");
  ScopedLogCapture capture;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(files::WriteText(path, "broken " + std::to_string(i)));
    // Opening is enough to move the damaged file aside. The store is dropped unchanged, so it
    // writes nothing before the next round.
    MakeFilePrefs(path);
  }
  const std::vector<std::string> kept = files::KeptAside(path, "corrupt");
  ASSERT_EQ(kept.size(), 5u);
  // Texts 0 to 6 were written and five are kept, so 0 and 1 are gone and kept[0] holds "broken 2".
  // This relies on KeptAside listing the oldest first.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(files::ReadText(kept[i]).ValueOr("<unreadable>"), "broken " + std::to_string(i + 2))
        << kept[i];
  }
}

TEST(Prefs, AFileThatIsNotARegularFileOrTooLargeIsRefusedWithoutBlocking) {
  TempFolder folder;
  const std::string path = folder.File("prefs.json");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // opening this for reading would wait for a writer
  ScopedLogCapture capture;
  auto fromFifo = MakeFilePrefs(path);
  ASSERT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(capture.sink().Texts(LogLevel::Error)[0].find("not a regular file"), std::string::npos);
  // The refusal leaves a working store: the flush succeeds and a new store reads the 1 back, so a
  // regular file now stands at the path.
  fromFifo->SetInt("a", 1);
  EXPECT_TRUE(fromFifo->Flush());
  EXPECT_EQ(MakeFilePrefs(path)->GetInt("a"), 1);

  // 5 << 20 is 5242880 characters, above the limit of 4194304 bytes. The text is a valid object
  // with a text value, so only its size can get it refused.
  ASSERT_TRUE(files::WriteText(path, "{\"a\":\"" + std::string(5 << 20, 'x') + "\"}"));
  // Cleared so that the count below covers this opening alone.
  capture.sink().Clear();
  EXPECT_FALSE(MakeFilePrefs(path)->HasKey("a"));
  ASSERT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(capture.sink().Texts(LogLevel::Error)[0].find("larger than 4194304 bytes"),
            std::string::npos);
}

// A prefs.json link is written through only while it leads to a store of ours; a link to another
// program's JSON or a plain text file becomes a store of its own, its target left as it was.
TEST(Prefs, ALinkIsWrittenThroughOnlyToAStoreOfOurs) {
  struct Case {
    const char* target;
    bool through;
  };
  // The third target has the same number as the first, but its list is enough to make it foreign.
  // The second holds only a text value and is foreign too, so the kinds of the values do not
  // decide alone.
  const Case cases[] = {
      {R"({"TotalHints":3,"name":"x"})", true},
      {"{\n  \"theme\": \"dark\"\n}\n", false},
      {R"({"TotalHints":3,"list":[1]})", false},
      {"export PATH=/usr/bin\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TempFolder folder;
    TempFolder elsewhere;
    const std::string target = elsewhere.File("settings.json");
    ASSERT_TRUE(files::WriteText(target, c.target));
    const std::string path = folder.File("prefs.json");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    ScopedLogCapture capture;
    auto prefs = MakeFilePrefs(path);
    prefs->SetInt("TotalHints", 9);
    ASSERT_TRUE(prefs->Flush());
    struct stat info {};
    // lstat examines the link itself where stat would follow it, so this tells whether the flush
    // kept the link or put a file in its place.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.through);
    EXPECT_EQ(MakeFilePrefs(path)->GetInt("TotalHints"), 9);
    if (!c.through) {
      EXPECT_EQ(files::ReadText(target).ValueOr("<unreadable>"), c.target);
    }
  }
}

TEST(Prefs, ValuesOfOtherKindsAreSkippedAndFractionsTruncate) {
  TempFolder folder;
  const std::string path = folder.File("prefs.json");
  ASSERT_TRUE(
      files::WriteText(path, R"({"a": 2.9, "b": [1], "c": null, "d": true, "e": "x", "f": 1e12})"));
  auto prefs = MakeFilePrefs(path);
  EXPECT_EQ(prefs->GetInt("a"), 2);
  EXPECT_FALSE(prefs->HasKey("b"));
  EXPECT_FALSE(prefs->HasKey("c"));
  EXPECT_FALSE(prefs->HasKey("d"));
  EXPECT_EQ(prefs->GetString("e"), "x");
  // 1e12 is beyond the range of int and reads as the largest int instead of wrapping round.
  EXPECT_EQ(prefs->GetInt("f"), 2147483647);
}

TEST(Prefs, AFailedFlushIsLoggedAndTriedAgain) {
  TempFolder folder;
  // The folder "later" does not exist yet, so the write fails whatever the user's permissions are.
  // Creating the folder afterwards removes the cause.
  const std::string path = folder.File("later/prefs.json");
  auto prefs = MakeFilePrefs(path);
  prefs->SetInt("Metals", 10);
  std::string why;
  {
    ScopedLogCapture capture;
    why = prefs->Flush().error();
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
    const auto errors = capture.sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Prefs] " + why);
  }
  {
    // Every frame flushes: the failure must neither be written again nor logged again, and each
    // flush still says why the preferences are not saved.
    ScopedLogCapture capture;
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(prefs->Flush().error(), why);
    EXPECT_TRUE(capture.sink().Lines().empty());
    prefs->SetInt("Metals", 11);  // the next change is the next save point: tried, still failing
    EXPECT_FALSE(prefs->Flush());
    EXPECT_TRUE(capture.sink().Lines().empty()) << "one line for a run of failures";
  }
  ASSERT_TRUE(files::CreateFolders(folder.File("later")));
  EXPECT_FALSE(prefs->Flush()) << "not tried again before a change";
  prefs->SetInt("Metals", 12);
  EXPECT_TRUE(prefs->Flush());
  EXPECT_EQ(MakeFilePrefs(path)->GetInt("Metals"), 12);
}

TEST(Prefs, AWriteThatFailedIsTriedOnceMoreWhenTheStoreCloses) {
  TempFolder folder;
  const std::string path = folder.File("later/prefs.json");
  {
    auto prefs = MakeFilePrefs(path);
    prefs->SetInt("Metals", 10);
    ScopedLogCapture capture;
    EXPECT_FALSE(prefs->Flush());
    // No change or flush follows, so only the closing of the store at the end of this block can
    // write the 10 that is read back below.
    ASSERT_TRUE(files::CreateFolders(folder.File("later")));
  }
  EXPECT_EQ(MakeFilePrefs(path)->GetInt("Metals"), 10);
}

}  // namespace
}  // namespace quorrel
