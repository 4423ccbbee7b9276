#pragma once
// The home screen ("main"): the title, the Play button and the round buttons; it has no
// behaviour of its own beyond a screen's.

#include "ui/screen.h"

namespace quorrel {

class MainScreen : public Screen {};

}  // namespace quorrel
