// The coloured console sink. Lines go to standard error so tools can keep standard output for
// their results.
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <memory>

#include "platform/log.h"

namespace quorrel {
namespace {

class ConsoleLogSink final : public LogSink {
 public:
  ConsoleLogSink() : logger_("quorrel", std::make_shared<spdlog::sinks::stderr_color_sink_mt>()) {
    logger_.set_pattern("%H:%M:%S.%e %^%-7l%$ %v");
    logger_.set_level(spdlog::level::info);
    logger_.flush_on(spdlog::level::info);
  }

  void Write(LogLevel level, std::string_view text) override {
    // Passed as a plain message: braces in the text are not format fields.
    logger_.log(ToSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
  }

 private:
  static spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
      case LogLevel::Info:
        return spdlog::level::info;
      case LogLevel::Warning:
        return spdlog::level::warn;
      case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
  }

  spdlog::logger logger_;
};

}  // namespace

std::shared_ptr<LogSink> MakeConsoleLogSink() {
  return std::make_shared<ConsoleLogSink>();
}

}  // namespace quorrel
