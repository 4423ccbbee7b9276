#pragma once
// The generator draws from the one random source of the platform layer; (seed, stream) pins the
// levels it makes.

#include "platform/random.h"

namespace quorrel {

using RandomSource = Random;

}  // namespace quorrel
