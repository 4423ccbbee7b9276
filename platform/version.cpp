#include "platform/version.h"

namespace quorrel {

// QUORREL_VERSION and QUORREL_DESKTOP_ID are defined for this file alone, so a new version
// rebuilds one file.
std::string_view ProjectVersion() {
  return QUORREL_VERSION;
}
std::string_view DesktopId() {
  return QUORREL_DESKTOP_ID;
}

}  // namespace quorrel
