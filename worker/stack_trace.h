#pragma once
// A readable stack trace of the calling thread, one frame per line (for failure reports).

#include <string>

namespace quorrel {
std::string CurrentStackTrace();
}
