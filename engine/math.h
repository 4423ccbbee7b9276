#pragma once
// Moved below the engine to platform/math.h; this path stays for code that still includes it.

#include "platform/math.h"
