#pragma once
// Per-frame input state the platform front end feeds into the engine. Keys pressed during a
// frame are seen by that frame's Update calls and cleared when the frame ends.

namespace quorrel {

class Input {
 public:
  void PressBackKey() { backKeyPending_ = true; }
  // True during the frame after the device back key (Escape) was pressed. While a holder has
  // taken the key (a full-screen view above the game, like an ad) only that holder sees it:
  // the screens and popups behind it must not go back underneath.
  bool GetBackKeyDown(const void* reader = nullptr) const {
    return backKeyDown_ && reader == backKeyHolder_;
  }
  // The latest holder wins; letting go of a key one does not hold changes nothing.
  void TakeBackKey(const void* holder) { backKeyHolder_ = holder; }
  void ReleaseBackKey(const void* holder) {
    if (backKeyHolder_ == holder) backKeyHolder_ = nullptr;
  }
  // This frame's press has been acted on: nobody else sees it, even once the holder lets go.
  void UseBackKey() { backKeyDown_ = false; }

  // Frame loop: pending presses become this frame's state.
  void BeginFrame() {
    backKeyDown_ = backKeyPending_;
    backKeyPending_ = false;
  }

 private:
  bool backKeyPending_ = false;
  bool backKeyDown_ = false;
  const void* backKeyHolder_ = nullptr;
};

}  // namespace quorrel
