// The crash handler writes a report with the stack trace into its folder; the next installation
// moves it aside and gives its path. The report names functions and lines where it can.

#include <execinfo.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/crash_reports.h"
#include "platform/files.h"
#include "platform/libdw/libdw_symbolizer.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// Kept out of line and named, so that a report can be seen to name it.
volatile int gDeepEnough = -1;  // never reached: the stack ends first
[[gnu::noinline]] int OverflowTheStack(int depth) {
  if (depth == gDeepEnough) return 0;
  volatile char pad[4096];
  pad[depth % 4096] = static_cast<char>(depth);
  return OverflowTheStack(depth + 1) + pad[(depth + 1) % 4096];  // used after: no tail call
}

[[gnu::noinline]] std::vector<void*> WhereThisIs() {
  std::vector<void*> frames(8);
  frames.resize(static_cast<std::size_t>(::backtrace(frames.data(), 8)));
  return frames;
}

TEST(CrashReportDeathTest, ACrashLeavesAReportThatTheNextStartFinds) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder made here
  testing::TempFolder folder;
  const std::string report = folder.File(kCrashReportFile);
  EXPECT_EXIT(
      {
        auto reporter = MakeCrashReporter(folder.path());
        reporter->ReportUncaughtExceptionsAsFatal();
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  const std::string text = files::ReadText(report).ValueOr("");
  EXPECT_NE(text.find("what: signal 11"), std::string::npos) << text;
  EXPECT_NE(text.find("stack trace:\n"), std::string::npos) << text;
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 6) << "frames follow";

  EXPECT_EXIT(
      {
        auto reporter = MakeCrashReporter(folder.path());
        reporter->ReportUncaughtExceptionsAsFatal();
        // An exception that leaves a thread ends the process through std::terminate.
        std::thread([] { throw std::runtime_error("the level file vanished"); }).join();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  // The second crash wrote a fresh report; its installation had moved the first one aside.
  EXPECT_NE(files::ReadText(folder.File("crash_report_1.txt")).ValueOr("").find("signal 11"),
            std::string::npos);
  const std::string second = files::ReadText(report).ValueOr("");
  EXPECT_NE(second.find("what: uncaught exception"), std::string::npos) << second;
  EXPECT_NE(second.find("detail: the level file vanished"), std::string::npos) << second;

  auto next = MakeCrashReporter(folder.path());
  EXPECT_EQ(next->ReportUncaughtExceptionsAsFatal(), folder.File("crash_report_2.txt"));
  EXPECT_FALSE(files::Exists(report));
  EXPECT_EQ(next->ReportUncaughtExceptionsAsFatal(), std::nullopt) << "said once";
}

TEST(CrashReportDeathTest, AReportNamesTheFunctionsAndLinesOfAStackOverflow) {
  // A fresh run of this program for the crash, where no earlier test installed a handler; it
  // writes into the folder made here, which it finds in its environment.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char* kFolderVariable = "QUORREL_CRASH_TEST_FOLDER";
  std::optional<testing::TempFolder> made;
  if (std::getenv(kFolderVariable) == nullptr) {
    made.emplace();
    ::setenv(kFolderVariable, made->path().c_str(), 1);
  }
  const std::string folder = std::getenv(kFolderVariable);
  EXPECT_EXIT(
      {
        auto reporter = MakeCrashReporter(folder, MakeLibdwSymbolizer());
        reporter->ReportUncaughtExceptionsAsFatal();
        OverflowTheStack(0);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  ::unsetenv(kFolderVariable);
  const std::string text = files::ReadText(folder + "/" + kCrashReportFile).ValueOr("");
  EXPECT_NE(text.find("what: signal 11"), std::string::npos) << text;
  const std::size_t where = text.find("\nwhere:\n");
  ASSERT_NE(where, std::string::npos) << text;
  const std::string named = text.substr(where);
  EXPECT_NE(named.find("OverflowTheStack(int)"), std::string::npos) << named;
  EXPECT_NE(named.find("crash_report_test.cpp:"), std::string::npos) << named;
}

TEST(Symbolizer, NamesFunctionsWithTheirLinesAndLeavesUnknownAddressesAsNumbers) {
  std::vector<void*> frames = WhereThisIs();
  ASSERT_GE(frames.size(), 2u);
  frames.push_back(reinterpret_cast<void*>(0x10));  // in no module
  const std::vector<std::string> names = MakeLibdwSymbolizer()->Describe(frames);
  ASSERT_EQ(names.size(), frames.size());
  EXPECT_NE(names[0].find("WhereThisIs() at "), std::string::npos) << names[0];
  EXPECT_NE(names[0].find("crash_report_test.cpp:"), std::string::npos) << names[0];
  EXPECT_NE(names[1].find("Symbolizer_NamesFunctions"), std::string::npos) << names[1];
  EXPECT_EQ(names.back(), "0xf") << "the call before a return address, in no module";
}

}  // namespace
}  // namespace quorrel
