// The crash handler: on a crash signal or an uncaught exception it writes the report file with
// what happened and the stack trace, then lets the process end as it would have. The signal path
// uses only async-signal-safe calls (open, write, backtrace_symbols_fd, raise); the path is made
// when the handler is installed.

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/crash_reports.h"

namespace quorrel {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
char reportPath[4096];
std::atomic<bool> installed{false};
std::atomic<bool> writing{false};

void WriteText(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WriteNumber(int fd, long value) {
  char digits[24];
  int i = 0;
  const bool negative = value < 0;
  unsigned long v =
      negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
  do {
    digits[i++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && i < 22);
  if (negative) digits[i++] = '-';
  char text[24];
  for (int j = 0; j < i; ++j) text[j] = digits[i - 1 - j];
  text[i] = '\0';
  WriteText(fd, text);
}

// Writes the report once per process; a second fault while writing only ends the process.
void WriteReport(const char* what, const char* detail, int signalNumber) {
  if (writing.exchange(true)) return;
  const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteText(fd, "Quorrel crash report\n");
  WriteText(fd, "time: ");
  WriteNumber(fd, static_cast<long>(::time(nullptr)));
  WriteText(fd, "\nwhat: ");
  WriteText(fd, what);
  if (signalNumber != 0) {
    WriteText(fd, " ");
    WriteNumber(fd, signalNumber);
  }
  if (detail != nullptr && detail[0] != '\0') {
    WriteText(fd, "\ndetail: ");
    WriteText(fd, detail);
  }
  WriteText(fd, "\nstack trace:\n");
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, fd);
  ::fsync(fd);
  ::close(fd);
}

void RestoreDefaults() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
}

void OnSignal(int signalNumber) {
  WriteReport("signal", strsignal(signalNumber), signalNumber);
  RestoreDefaults();
  ::raise(signalNumber);
}

void OnTerminate() {
  std::string detail = "no exception";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      detail = e.what();
    } catch (...) {
      detail = "an exception of unknown type";
    }
  }
  WriteReport("uncaught exception", detail.c_str(), 0);
  RestoreDefaults();
  std::abort();
}

// Moves an earlier run's report aside; its new path, or empty text when there was none.
std::string KeepEarlierReport(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path report = folder / kCrashReportFile;
  if (!std::filesystem::exists(report, ec)) return {};
  for (int n = 1; n < 10000; ++n) {
    const std::filesystem::path kept = folder / ("crash_report_" + std::to_string(n) + ".txt");
    if (std::filesystem::exists(kept, ec)) continue;
    std::filesystem::rename(report, kept, ec);
    return ec ? report.string() : kept.string();
  }
  return report.string();
}

class PosixCrashReporter final : public CrashReporter {
 public:
  explicit PosixCrashReporter(std::string folder) : folder_(std::move(folder)) {}

  std::optional<std::string> ReportUncaughtExceptionsAsFatal() override {
    if (switched_) return std::nullopt;
    switched_ = true;
    const std::string earlier = KeepEarlierReport(folder_);
    const std::string path = (std::filesystem::path(folder_) / kCrashReportFile).string();
    if (path.size() < sizeof(reportPath) && !installed.exchange(true)) {
      std::memcpy(reportPath, path.c_str(), path.size() + 1);
      std::set_terminate(OnTerminate);
      for (int s : kSignals) std::signal(s, OnSignal);
    }
    if (earlier.empty()) return std::nullopt;
    return earlier;
  }

 private:
  std::string folder_;
  bool switched_ = false;
};

}  // namespace

std::unique_ptr<CrashReporter> MakeCrashReporter(std::string folder) {
  return std::make_unique<PosixCrashReporter>(std::move(folder));
}

}  // namespace quorrel
