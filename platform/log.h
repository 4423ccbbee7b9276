#pragma once
// The engine log: info, warning and error lines delivered to every installed sink.
// Thread-safe: the generator's worker and I/O threads may log too.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

namespace log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Sinks are shared so a test can keep its capture sink after removing it. With no sink installed
// lines go nowhere (the app installs the console sink). Each line reaches all sinks before the
// next line is delivered, so every sink sees the same order.
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void ClearSinks();

}  // namespace log

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

// Keeps every line in memory so tests can assert on the exact texts. Safe to read from one thread
// while others log.
class CaptureLogSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  mutable std::vector<LogLine> lines_;
};

// Installs a capture sink for the lifetime of the object (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureLogSink& sink() { return *sink_; }

 private:
  std::shared_ptr<CaptureLogSink> sink_;
};

// The coloured console sink (spdlog backend).
std::shared_ptr<LogSink> MakeConsoleLogSink();

}  // namespace quorrel
