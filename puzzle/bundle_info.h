#pragma once
// A bundle of packs in the catalogue, shown one bundle at a time in the pack list.

#include <string>
#include <vector>

#include "puzzle/pack_info.h"

namespace quorrel {

struct BundleInfo {
  std::string bundleName;
  // Name of the list-row template the pack list uses for this bundle's packs; the UI resolves it.
  std::string packListItemTemplate;
  std::vector<PackInfo> packInfos;
};

}  // namespace quorrel
