#pragma once
// Sharing a short text with other apps. A platform with a share sheet shows it with the subject
// and the chooser's title; the desktop has none, so its backend puts the text on the clipboard
// (platform/sdl/clipboard_share.h). The recording backend (platform/null/recording_share.h)
// keeps every request for tests.

#include <string>

namespace quorrel {

struct ShareRequest {
  std::string subject;       // the message's subject, where the target app has one
  std::string text;          // what is shared
  std::string chooserTitle;  // the title of the share sheet's app chooser
};

// How a share was handed on.
enum class ShareOutcome {
  Failed,       // nothing was shared (logged by the backend)
  SheetOpened,  // a share sheet took over; the app loses the focus until it closes
  CopiedToClipboard,
};

class Share {
 public:
  virtual ~Share() = default;
  // Called on the main thread.
  virtual ShareOutcome ShareText(const ShareRequest& request) = 0;
};

}  // namespace quorrel
