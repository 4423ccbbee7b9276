#pragma once
// Moved below the engine to platform/json_value.h; this path stays for code that still includes it.

#include "platform/json_value.h"
