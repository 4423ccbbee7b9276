#include "platform/version.h"

namespace quorrel {

// QUORREL_VERSION is defined for this file alone, so a new version rebuilds one file.
std::string_view ProjectVersion() {
  return QUORREL_VERSION;
}

}  // namespace quorrel
