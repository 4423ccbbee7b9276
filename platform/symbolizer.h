#pragma once
// Names the code at return addresses: the function, and its source file and line where the
// program carries debug information. Crash reports add these names after the raw addresses.

#include <string>
#include <vector>

namespace quorrel {

class Symbolizer {
 public:
  virtual ~Symbolizer() = default;
  // One line per address, in order: "function at file:line", "function in module" or, where
  // nothing is known, the address itself.
  virtual std::vector<std::string> Describe(const std::vector<void*>& addresses) = 0;
};

}  // namespace quorrel
