#pragma once
// Per-frame input state the platform front end feeds into the engine. Keys pressed during a
// frame are seen by that frame's Update calls and cleared when the frame ends.

#include <string>
#include <vector>

namespace quorrel {

// A key other than the back key, by its SDL name ("Return", "Tab", "Left", "Z"), with the
// modifiers held. Game controller buttons arrive as the keys they stand for.
struct KeyPress {
  std::string name;
  bool ctrl = false;
  bool shift = false;
  bool operator==(const KeyPress&) const = default;
};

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

  void PressKey(KeyPress key) { pendingKeys_.push_back(std::move(key)); }
  // The keys pressed for this frame, in order.
  const std::vector<KeyPress>& keysDown() const { return keys_; }
  // The pointer moved or pressed: the keyboard's focus ring gives way to it.
  void NotePointerUsed() { pointerPending_ = true; }
  bool pointerUsed() const { return pointerUsed_; }

  // Frame loop: pending presses become this frame's state.
  void BeginFrame() {
    backKeyDown_ = backKeyPending_;
    backKeyPending_ = false;
    keys_ = std::move(pendingKeys_);
    pendingKeys_.clear();
    pointerUsed_ = pointerPending_;
    pointerPending_ = false;
  }

 private:
  std::vector<KeyPress> pendingKeys_;
  std::vector<KeyPress> keys_;
  bool pointerPending_ = false;
  bool pointerUsed_ = false;
  bool backKeyPending_ = false;
  bool backKeyDown_ = false;
  const void* backKeyHolder_ = nullptr;
};

}  // namespace quorrel
