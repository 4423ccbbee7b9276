// The crash handler writes a report with the stack trace into its folder; the next installation
// moves it aside and gives its path. Downloaded pictures are decoded only when their size is sane.

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "platform/crash_reports.h"
#include "platform/files.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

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
  const std::string text = files::ReadText(report).value_or("");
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
  EXPECT_NE(files::ReadText(folder.File("crash_report_1.txt")).value_or("").find("signal 11"),
            std::string::npos);
  const std::string second = files::ReadText(report).value_or("");
  EXPECT_NE(second.find("what: uncaught exception"), std::string::npos) << second;
  EXPECT_NE(second.find("detail: the level file vanished"), std::string::npos) << second;

  auto next = MakeCrashReporter(folder.path());
  EXPECT_EQ(next->ReportUncaughtExceptionsAsFatal(), folder.File("crash_report_2.txt"));
  EXPECT_FALSE(files::Exists(report));
  EXPECT_EQ(next->ReportUncaughtExceptionsAsFatal(), std::nullopt) << "said once";
}

}  // namespace
}  // namespace quorrel
