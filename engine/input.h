#pragma once
// Per-frame input state the platform front end feeds into the engine. Keys pressed during a
// frame are seen by that frame's Update calls and cleared when the frame ends.

namespace quorrel {

class Input {
 public:
  void PressBackKey() { backKeyPending_ = true; }
  // True during the frame after the device back key (Escape) was pressed.
  bool GetBackKeyDown() const { return backKeyDown_; }

  // Frame loop: pending presses become this frame's state.
  void BeginFrame() {
    backKeyDown_ = backKeyPending_;
    backKeyPending_ = false;
  }

 private:
  bool backKeyPending_ = false;
  bool backKeyDown_ = false;
};

}  // namespace quorrel
