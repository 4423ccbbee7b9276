/*
 * Captures the calling thread's return addresses, turns them into text with glibc's backtrace
 * functions, and demangles each C++ name that it can.
 */
#include "worker/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace quorrel {

std::string CurrentStackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  // One malloc'd block holds both the pointer array and its strings, so a single free releases
  // everything.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                       &std::free);
  if (!symbols) return "  (no stack trace)";
  std::string trace;
  for (int i = 1; i < count; ++i) {  // skip this function
    std::string line = symbols.get()[i];
    // "module(mangled+0x12) [0x...]": demangle the name where we can.
    const auto open = line.find('(');
    const auto plus = line.find('+', open);
    // A frame without a symbol, "module(+0x12)", has plus == open + 1 and stays as it is.
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      const std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      std::unique_ptr<char, decltype(&std::free)> name(
          abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
      // "app(_Z3foov+0x12)" becomes "app(foo()+0x12)"; a plain C name fails to demangle and is
      // kept.
      if (status == 0 && name) line = line.substr(0, open + 1) + name.get() + line.substr(plus);
    }
    if (!trace.empty()) trace += '\n';
    trace += "  at " + line;
  }
  return trace;
}

}  // namespace quorrel
