#pragma once
// The share control: invites a friend to install the game with a short text and the store page
// address. A platform with a share sheet gets the subject and the chooser's title as well; the
// desktop puts the text on the clipboard and a toast says so. While a share is in progress
// (until the app has the focus again) further presses are ignored.

#include <string>

#include "engine/component.h"

namespace quorrel {

class Button;
class Share;
class Toast;

inline constexpr const char* kShareMessage = "Get Quorrel game from this link: ";
inline constexpr const char* kShareSubject = "Play this fun game on your phone";
inline constexpr const char* kShareChooserTitle = "Share your high score";
inline constexpr const char* kShareCopiedToast = "Link copied: paste it to a friend";
inline constexpr const char* kShareFailedToast = "The link could not be shared";

class ShareButton : public Behaviour {
 public:
  Button* shareButton = nullptr;

  Share* share = nullptr;  // the platform's share; none: nothing can be shared
  Toast* toast = nullptr;  // says what happened, when set
  // The store's app-details address ending in "id="; the package identifier is appended.
  std::string storePageAddress;

  void Start() override;
  // The engine reports focus changes as pauses: a lost focus pauses the app.
  void OnApplicationPause(bool paused) override { OnApplicationFocus(!paused); }
  void OnApplicationFocus(bool hasFocus) { isFocus_ = hasFocus; }

  // Starts a share unless one is in progress.
  void ShareText();
  std::string Message() const;
  // A share is under way.
  bool isProcessing() const { return isProcessing_; }

 private:
  bool isFocus_ = true;
  bool isProcessing_ = false;
  Routine ShareRoutine();
};

}  // namespace quorrel
