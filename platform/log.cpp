/*
 * Delivers log lines to a process-wide list of shared sinks and offers a sink that stores them.
 * Info, Warning and Error go through log::Write, which copies the list under one mutex and calls
 * the sinks under another. ScopedLogCapture adds its own sink when constructed and removes it when
 * destroyed, so lines written in between can be read back from it.
 */
#include "platform/log.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace quorrel {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

namespace {

struct SinkRegistry {
  std::mutex sinksMutex;  // guards `sinks`
  std::vector<std::shared_ptr<LogSink>> sinks;
  // Serialises delivery so sinks need not be thread-safe themselves and all see one order.
  // Recursive so a sink that logs while writing does not deadlock.
  std::recursive_mutex deliveryMutex;
};

SinkRegistry& Registry() {
  // Never destroyed, so code running in static destructors can still log.
  static SinkRegistry* registry = new SinkRegistry();  // NOLINT(cppcoreguidelines-owning-memory)
  return *registry;
}

}  // namespace

namespace log {

void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Write(LogLevel level, std::string_view text) {
  SinkRegistry& registry = Registry();
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    std::lock_guard lock(registry.sinksMutex);
    if (registry.sinks.empty()) return;
    // The copy lets a sink add or remove sinks while it writes, since sinksMutex is free by then.
    // It also keeps each sink alive until the line is delivered, so a sink removed meanwhile may
    // still receive this line.
    sinks = registry.sinks;
  }
  std::lock_guard lock(registry.deliveryMutex);
  for (const auto& sink : sinks) sink->Write(level, text);
}

void AddSink(std::shared_ptr<LogSink> sink) {
  if (!sink) return;
  SinkRegistry& registry = Registry();
  std::lock_guard lock(registry.sinksMutex);
  // A sink listed twice would receive each line twice, so a pointer already present is ignored.
  if (std::find(registry.sinks.begin(), registry.sinks.end(), sink) == registry.sinks.end()) {
    registry.sinks.push_back(std::move(sink));
  }
}

void RemoveSink(const std::shared_ptr<LogSink>& sink) {
  SinkRegistry& registry = Registry();
  std::lock_guard lock(registry.sinksMutex);
  std::erase(registry.sinks, sink);
}

void ClearSinks() {
  SinkRegistry& registry = Registry();
  std::lock_guard lock(registry.sinksMutex);
  registry.sinks.clear();
}

}  // namespace log

void CaptureLogSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  // The text is copied because the characters behind the view need not outlive the call.
  lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> CaptureLogSink::Lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can walk through it while other threads add lines.
  return lines_;
}

std::vector<std::string> CaptureLogSink::Texts(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const LogLine& line : lines_) {
    if (line.level == level) texts.push_back(line.text);
  }
  return texts;
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.level == level && line.text == text; });
}

void CaptureLogSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureLogSink>()) {
  log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
  log::RemoveSink(sink_);
}

}  // namespace quorrel
