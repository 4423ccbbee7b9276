/*
 * Sends the invitation through the platform's share from a coroutine, which also holds the lock
 * against repeated presses until the app is back in focus.
 */
#include "ads/engagement/share_button.h"

#include "engine/engine.h"
#include "engine/ui/selectable.h"
#include "platform/log.h"
#include "platform/share.h"
#include "widgets/toast.h"

namespace quorrel {

void ShareButton::Start() {
  if (shareButton != nullptr) shareButton->onClick.AddListener([this] { ShareText(); });
}

std::string ShareButton::Message() const {
  return kShareMessage + storePageAddress + Engine::Get().app().packageId;
}

void ShareButton::ShareText() {
  if (isProcessing_) return;
  StartCoroutine(ShareRoutine());
}

Routine ShareButton::ShareRoutine() {
  isProcessing_ = true;
  ShareOutcome outcome = ShareOutcome::Failed;
  if (share == nullptr) {
    log::Warning("[ShareButton] There is no way to share on this platform");
  } else if (storePageAddress.empty()) {
    log::Warning("[ShareButton] No store page address is set");
  } else {
    outcome = share->ShareText({kShareSubject, Message(), kShareChooserTitle});
  }
  // An opened sheet is its own feedback, so the toast covers only the clipboard and failure.
  if (toast != nullptr && outcome != ShareOutcome::SheetOpened) {
    toast->Show(outcome == ShareOutcome::CopiedToClipboard ? kShareCopiedToast : kShareFailedToast);
  }
  // The focus is still held right after the call. The frame's wait lets a pause arrive first, or
  // the next wait could end at once.
  co_await NextFrame{};
  co_await WaitUntil{[this] { return isFocus_; }};
  isProcessing_ = false;
}

}  // namespace quorrel
