// A writer killed at any moment must leave the target whole: either the old or the new content,
// never a mix, a truncation or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/json.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// A JSON text of about 300 KB whose "sum" member checks its payload, so a torn file is caught
// even if it happened to parse.
std::string SelfCheckingText(char fill, int variant) {
  std::string payload;
  for (int i = 0; i < 20000; ++i) {
    payload += fill;
    payload += std::to_string(i * variant);
    payload += ',';
  }
  std::uint64_t sum = 0;
  for (const char c : payload) sum = sum * 31 + static_cast<unsigned char>(c);
  return JsonNode::MakeObject({{"variant", JsonNode::MakeInt(variant)},
                               {"payload", JsonNode::MakeString(payload)},
                               {"sum", JsonNode::MakeUInt(sum)}})
      .ToJson();
}

bool Whole(const std::string& text) {
  const Result<JsonNode> parsed = ParseJson(text);
  if (!parsed.ok()) return false;
  const std::string payload = parsed.value()["payload"].AsText();
  std::uint64_t sum = 0;
  for (const char c : payload) sum = sum * 31 + static_cast<unsigned char>(c);
  return parsed.value()["sum"].AsText() == std::to_string(sum);
}

// Saves the two texts in turn until killed. Reports the first finished save through `ready`.
[[noreturn]] void SaveForever(const std::string& path, const std::string& a, const std::string& b,
                              int ready) {
  for (long round = 0;; ++round) {
    if (!files::WriteText(path, round % 2 == 0 ? b : a)) _exit(3);
    if (round == 0) {
      const char byte = 1;
      if (::write(ready, &byte, 1) != 1) _exit(4);
      ::close(ready);
    }
  }
}

TEST(AtomicWrite, KilledWriterAlwaysLeavesOneWholeContent) {
  testing::TempFolder folder;
  const std::string path = folder.File("save.txt");
  const std::string a = SelfCheckingText('a', 1);
  const std::string b = SelfCheckingText('b', 7);
  ASSERT_TRUE(Whole(a));
  ASSERT_TRUE(Whole(b));
  ASSERT_NE(a, b);
  ASSERT_TRUE(files::WriteText(path, a));

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int sawA = 0;
  int sawB = 0;
  for (int round = 0; round < 50; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(path, a, b, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Wait for one finished save so every round kills a writer that is well under way...
    char byte = 0;
    const bool started = ::read(pipeFds[0], &byte, 1) == 1;
    ::close(pipeFds[0]);
    // ...then let it run a random while: sometimes mid-write, sometimes mid-rename.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the writer failed before its first save, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    const Result<std::string> text = files::ReadText(path);
    ASSERT_TRUE(text) << "round " << round;
    ASSERT_TRUE(text.value() == a || text.value() == b)
        << "round " << round << ": torn file of " << text.value().size() << " bytes";
    (text.value() == a ? sawA : sawB)++;
  }
  // How often each content survived shows where the kills landed; it is not asserted, since a
  // slow disk may make every kill land in the same phase.
  RecordProperty("rounds_with_a", sawA);
  RecordProperty("rounds_with_b", sawB);
}

// A batch writer killed at any moment leaves every level it named whole: a new file gets its
// name only once all of it is there, a replaced one is the old or the new content.
TEST(AtomicWrite, KilledBatchWriterLeavesOnlyWholeFiles) {
  testing::TempFolder folder;
  const std::string a = SelfCheckingText('a', 1);
  const std::string b = SelfCheckingText('b', 7);
  ASSERT_TRUE(files::WriteTextUnsynced(folder.File("level_0.json"), a));
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // New names one after another, and now and then the first one again.
      for (int n = 1;; ++n) {
        const std::string name =
            n % 5 == 0 ? "level_0.json" : "level_" + std::to_string(n) + ".json";
        if (!files::WriteTextUnsynced(folder.File(name), n % 2 == 0 ? a : b)) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) continue;  // a temporary file of a replacement cut short
      const Result<std::string> text = files::ReadText(entry.path().string());
      ASSERT_TRUE(text && (text.value() == a || text.value() == b))
          << "round " << round << ": " << name << " is torn (" << (text ? text.value().size() : 0)
          << " bytes)";
    }
  }
}

}  // namespace
}  // namespace quorrel
