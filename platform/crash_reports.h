#pragma once
// Crash reports: a handler for fatal errors (an uncaught exception, a crash signal) that writes a
// report with the stack trace into the data folder before the process ends, and the report an
// earlier run left behind, so that the next start can say where it is.
//
// The report is the file kCrashReportFile in the folder given at installation. A report found at
// the next installation is moved aside to "crash_report_N.txt" (the first free N), so that it is
// announced once and a new crash cannot overwrite it.

#include <memory>
#include <optional>
#include <string>

#include "platform/symbolizer.h"

namespace quorrel {

inline constexpr const char* kCrashReportFile = "crash_report.txt";

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  // Installs the handler for uncaught exceptions and crash signals (once; later calls do nothing
  // but give no report). Gives the path of the report an earlier run left, when there is one.
  virtual std::optional<std::string> ReportUncaughtExceptionsAsFatal() = 0;
};

// The POSIX handler (platform/posix/), writing into `folder`; with a symbolizer, the report names
// the functions and lines of its frames after their raw addresses.
std::unique_ptr<CrashReporter> MakeCrashReporter(std::string folder,
                                                 std::unique_ptr<Symbolizer> symbolizer = nullptr);
// Installs nothing (tests): records that it was switched on.
class NullCrashReporter final : public CrashReporter {
 public:
  std::optional<std::string> ReportUncaughtExceptionsAsFatal() override {
    ++switchedOn;
    return previousReport;
  }
  int switchedOn = 0;
  std::optional<std::string> previousReport;
};

}  // namespace quorrel
