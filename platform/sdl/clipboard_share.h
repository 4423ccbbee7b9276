#pragma once
// The desktop's share: there is no share sheet, so the text goes on the clipboard (SDL's; the
// video must be started), from where the player pastes it wherever they like.

#include <memory>

#include "platform/share.h"

namespace quorrel {

std::unique_ptr<Share> MakeClipboardShare();

}  // namespace quorrel
