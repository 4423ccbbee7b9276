/*
 * Shares a text by copying it to SDL's clipboard; the outcome tells the caller that it was copied,
 * not sent, and a refusal by SDL is logged and returned as Failed.
 */
#include "platform/sdl/clipboard_share.h"

#include <SDL.h>

#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

namespace {

class ClipboardShare : public Share {
 public:
  ShareOutcome ShareText(const ShareRequest& request) override {
    if (SDL_SetClipboardText(request.text.c_str()) != 0) {
      log::Error(Format("[Share] Cannot put the text on the clipboard: {0}", SDL_GetError()));
      return ShareOutcome::Failed;
    }
    return ShareOutcome::CopiedToClipboard;
  }
};

}  // namespace

std::unique_ptr<Share> MakeClipboardShare() {
  return std::make_unique<ClipboardShare>();
}

}  // namespace quorrel
