/*
 * Turns code addresses of the running process into readable lines, using libdwfl to find the
 * module, function and source position. Describe opens a session, reports the process's modules
 * into it and then looks up the addresses one at a time. When the session or the report fails, the
 * lines hold plain hexadecimal addresses instead.
 */
#include "platform/libdw/libdw_symbolizer.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace quorrel {

namespace {

// The demangler returns a malloc'ed buffer, hence std::free as the deleter. Names it cannot
// demangle, such as plain C functions, are returned unchanged.
std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

std::string Hex(Dwarf_Addr value) {
  // "0x", up to 16 digits and the terminator take 19 bytes.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

class LibdwSymbolizer final : public Symbolizer {
 public:
  std::vector<std::string> Describe(const std::vector<void*>& addresses) override {
    // The process's modules are read afresh each time: a crash report wants the modules loaded
    // at the crash, and a report is made once.
    static char* debuginfoPath = nullptr;
    // The session keeps a pointer to this struct, so it is declared first and outlives `dwfl`.
    const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo,
                                      nullptr, &debuginfoPath};
    std::unique_ptr<Dwfl, decltype(&dwfl_end)> dwfl(dwfl_begin(&callbacks), &dwfl_end);
    // The order matters: the modules are reported, then the report is closed, and only then can
    // addresses be looked up. The && chain stops at the first failure.
    const bool modulesKnown = dwfl && dwfl_linux_proc_report(dwfl.get(), ::getpid()) == 0 &&
                              dwfl_report_end(dwfl.get(), nullptr, nullptr) == 0;
    std::vector<std::string> lines;
    lines.reserve(addresses.size());
    for (void* address : addresses) {
      // A return address points after its call: the call itself is one byte before.
      const Dwarf_Addr pc = reinterpret_cast<Dwarf_Addr>(address);
      // The test for zero keeps a null address from wrapping round to the highest one.
      lines.push_back(modulesKnown ? DescribeOne(dwfl.get(), pc > 0 ? pc - 1 : pc) : Hex(pc));
    }
    return lines;
  }

 private:
  static std::string DescribeOne(Dwfl* dwfl, Dwarf_Addr pc) {
    Dwfl_Module* module = dwfl_addrmodule(dwfl, pc);
    if (module == nullptr) return Hex(pc);
    // The names returned by libdwfl belong to the session, so they are copied into `text` before
    // it ends.
    const char* moduleName =
        dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const char* function = dwfl_module_addrname(module, pc);
    std::string text = function != nullptr ? Demangled(function) : Hex(pc);
    int line = 0;
    const char* file = nullptr;
    if (Dwfl_Line* source = dwfl_module_getsrc(module, pc); source != nullptr)
      file = dwfl_lineinfo(source, nullptr, &line, nullptr, nullptr, nullptr);
    // A source position is preferred, as in "Run() at main.cpp:12"; without one the module name is
    // given, as in "Run() in" and the module.
    if (file != nullptr && line > 0) {
      text += " at " + std::string(file) + ":" + std::to_string(line);
    } else if (moduleName != nullptr) {
      text += " in " + std::string(moduleName);
    }
    return text;
  }
};

}  // namespace

std::unique_ptr<Symbolizer> MakeLibdwSymbolizer() {
  return std::make_unique<LibdwSymbolizer>();
}

}  // namespace quorrel
