/*
 * Checks the logging front end through a capturing sink, plus one console case. A line enters
 * through log::Info, Warning, Error or Write and goes to the sinks registered at that moment; the
 * capturing sink keeps level and text for comparison. The sinks are registered with the log
 * namespace rather than owned by a caller, so a test that adds one by hand has to remove it again,
 * while ScopedLogCapture covers one scope.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace quorrel {
namespace {

TEST(Log, CaptureKeepsEveryLineWordForWord) {
  ScopedLogCapture capture;
  log::Info("[GameManager] NextLevel | Data is null");
  log::Warning("[SingletonComponent] Instance already set for type GameManager");
  log::Error("braces {0} and {{ stay");
  log::Write(LogLevel::Info, "");
  const std::vector<LogLine> expected = {
      {LogLevel::Info, "[GameManager] NextLevel | Data is null"},
      {LogLevel::Warning, "[SingletonComponent] Instance already set for type GameManager"},
      {LogLevel::Error, "braces {0} and {{ stay"},
      {LogLevel::Info, ""},
  };
  EXPECT_EQ(capture.sink().Lines(), expected);
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error),
            std::vector<std::string>{"braces {0} and {{ stay"});
  EXPECT_TRUE(capture.sink().Contains(
      LogLevel::Warning, "[SingletonComponent] Instance already set for type GameManager"));
  EXPECT_FALSE(capture.sink().Contains(LogLevel::Error, "[GameManager] NextLevel | Data is null"));
  capture.sink().Clear();
  EXPECT_TRUE(capture.sink().Lines().empty());
}

TEST(Log, EverySinkGetsTheLineAndRemovedSinksNoLonger) {
  auto first = std::make_shared<CaptureLogSink>();
  std::vector<LogLine> outer;
  {
    ScopedLogCapture scoped;
    log::AddSink(first);
    log::AddSink(first);  // once is enough
    log::Info("both");
    log::RemoveSink(first);
    log::Info("scoped only");
    // "both" and "scoped only" make two: removing the other sink must not disturb this one.
    EXPECT_EQ(scoped.sink().Lines().size(), 2u);
  }
  log::Info("nobody");  // no sink at all: goes nowhere, and nothing breaks
  // The sink was added twice, yet holds one copy, and a single RemoveSink ended its deliveries.
  EXPECT_EQ(first->Lines(), (std::vector<LogLine>{{LogLevel::Info, "both"}}));
  EXPECT_EQ(LogLevelName(LogLevel::Warning), "warning");
}

TEST(Log, LinesFromManyThreadsArriveWholeAndInEachThreadsOrder) {
  ScopedLogCapture capture;
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        const std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i) +
                                 " " + std::string(static_cast<std::size_t>(i % 50), 'x');
        log::Write(i % 3 == 0 ? LogLevel::Error : LogLevel::Info, text);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::vector<LogLine> lines = capture.sink().Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // A missing entry starts at 0, the first line each thread writes. Only the order within a thread
  // is checked; threads may interleave freely.
  std::map<int, int> next;  // thread -> next expected line
  for (const LogLine& line : lines) {
    int t = -1;
    int i = -1;
    ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2) << line.text;
    EXPECT_EQ(i, next[t]++) << line.text;
    EXPECT_EQ(line.text, "thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                             std::string(static_cast<std::size_t>(i % 50), 'x'));
    EXPECT_EQ(line.level, i % 3 == 0 ? LogLevel::Error : LogLevel::Info);
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLines);
}

TEST(Log, ConsoleSinkWritesThePlainTextToStandardError) {
  auto console = MakeConsoleLogSink();
  // Registered by hand, so it must be removed below or later tests would print through it.
  log::AddSink(console);
  ::testing::internal::CaptureStderr();
  log::Warning("ZQ:- Interstitial {0} Loaded...");
  const std::string printed = ::testing::internal::GetCapturedStderr();
  log::RemoveSink(console);
  EXPECT_NE(printed.find("ZQ:- Interstitial {0} Loaded..."), std::string::npos) << printed;
  EXPECT_NE(printed.find("warn"), std::string::npos) << printed;
}

}  // namespace
}  // namespace quorrel
