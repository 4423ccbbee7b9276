// The crash handler: on a crash signal or an uncaught exception it writes the report file with
// what happened and the stack trace, then lets the process end as it would have. The report's
// first part uses only async-signal-safe calls (open, write, backtrace_symbols_fd, fsync); the
// path is made when the handler is installed. Then, where a symbolizer was given, the same frames
// are named with functions and lines: that part allocates, so it runs only once the raw report is
// on disk, under an alarm that ends the process should a lock held by the crashed code stall it.
// The handler runs on a stack of its own, so a stack overflow is reported too.

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/crash_reports.h"
#include "platform/symbolizer.h"

namespace quorrel {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
char reportPath[4096];
std::atomic<bool> installed{false};
std::atomic<bool> writing{false};
// Installed once per process with the handler, and kept for the process's life.
Symbolizer* frameNames = nullptr;
constexpr unsigned kSymbolizeSeconds = 5;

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
  if (frameNames != nullptr) {
    ::alarm(kSymbolizeSeconds);
    WriteText(fd, "where:\n");
    const std::vector<std::string> names =
        frameNames->Describe(std::vector<void*>(frames, frames + count));
    for (const std::string& name : names) {
      WriteText(fd, "  ");
      WriteText(fd, name.c_str());
      WriteText(fd, "\n");
    }
    ::fsync(fd);
    ::alarm(0);
  }
  ::close(fd);
}

void RestoreDefaults() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
}

// A stack of the handler's own for the thread that installs it (the main thread), so that a
// stack overflow there still gets its report.
void UseOwnSignalStack() {
  static std::vector<char> stack(256 * 1024);
  stack_t own{};
  own.ss_sp = stack.data();
  own.ss_size = stack.size();
  ::sigaltstack(&own, nullptr);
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
  PosixCrashReporter(std::string folder, std::unique_ptr<Symbolizer> names)
      : folder_(std::move(folder)), names_(std::move(names)) {}

  std::optional<std::string> ReportUncaughtExceptionsAsFatal() override {
    if (switched_) return std::nullopt;
    switched_ = true;
    const std::string earlier = KeepEarlierReport(folder_);
    const std::string path = (std::filesystem::path(folder_) / kCrashReportFile).string();
    if (path.size() < sizeof(reportPath) && !installed.exchange(true)) {
      std::memcpy(reportPath, path.c_str(), path.size() + 1);
      frameNames = names_.release();  // the handler's for the rest of the process
      std::set_terminate(OnTerminate);
      UseOwnSignalStack();
      for (int s : kSignals) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
      }
    }
    if (earlier.empty()) return std::nullopt;
    return earlier;
  }

 private:
  std::string folder_;
  std::unique_ptr<Symbolizer> names_;
  bool switched_ = false;
};

}  // namespace

std::unique_ptr<CrashReporter> MakeCrashReporter(std::string folder,
                                                 std::unique_ptr<Symbolizer> symbolizer) {
  return std::make_unique<PosixCrashReporter>(std::move(folder), std::move(symbolizer));
}

}  // namespace quorrel
