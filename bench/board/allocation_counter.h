#pragma once
// Counts calls of the global operator new, so a benchmark can show that its hot path allocates
// nothing. The replacement lives in its own file so that no caller sees it inlined.

namespace quorrel::bench {
long long AllocationCount();
}  // namespace quorrel::bench
