#pragma once
// Moved below the engine to platform/renderer.h; this path stays for code that still includes it.

#include "platform/renderer.h"
