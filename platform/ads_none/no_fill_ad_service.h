#pragma once
// Ads switched off: the network starts, has nothing to give, and says so. Every load fails with
// AdErrorCode::kNoFill ("no fill"), nothing is ever ready, and a show fails the same way.

#include <memory>

#include "platform/ads.h"

namespace quorrel {

std::unique_ptr<AdService> MakeNoFillAdService(MainThreadQueue& mainThread);

}  // namespace quorrel
