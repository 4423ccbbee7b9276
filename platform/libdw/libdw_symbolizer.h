#pragma once
// The symbolizer over elfutils' libdw: the modules of this process as /proc/self/maps lists
// them, names from their symbol tables, lines from their DWARF data (or separate debug files).

#include <memory>

#include "platform/symbolizer.h"

namespace quorrel {

std::unique_ptr<Symbolizer> MakeLibdwSymbolizer();

}  // namespace quorrel
