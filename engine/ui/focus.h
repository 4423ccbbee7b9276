#pragma once
// Keyboard and game controller focus. A FocusScope on a screen or popup groups the controls the
// keys move between: every usable control (Selectable) below it that can be seen, or that a list
// can scroll into view (it does so when the control is focused). The topmost
// scope that can be used, or that takes the pointer (a popup still opening), has the keys. The
// FocusNavigator, one per canvas and drawn over everything, starts the focus on the scope's main
// control, moves it in reading order (Tab, Shift+Tab, the arrows), presses the focused control
// (Return, Space) and draws a ring around it. The ring shows from the first key and hides at the
// first pointer move or press; the key that brings it back only shows it. Escape stays the back key
// of the screens and popups.

#include <functional>
#include <vector>

#include "engine/input.h"
#include "engine/object_ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "platform/math.h"

namespace quorrel {

class FocusScope : public Behaviour {
 public:
  // Where the focus starts when the scope gets the keys: the first main control registered that
  // can be reached (a popup's confirm, else its cancel), else what `mainControl` names (a list's
  // first row), else the first control in reading order, or none when `startsEmpty`.
  void AddMain(Selectable& control) { mains_.emplace_back(control); }
  // Picks among the controls that can be reached, in reading order.
  std::function<Selectable*(const std::vector<Selectable*>& reachable)> mainControl;
  // The focus starts nowhere: the ring shows at the first arrow or Tab (the game screen, whose
  // first keys belong to the board).
  bool startsEmpty = false;
  // Sees each key before the navigator while the scope has the keys; true when it used the key.
  std::function<bool(const KeyPress&)> keyHandler;
  // While true the scope's own handler has the keys (a piece lifted on the board): no ring.
  std::function<bool()> holdsKeys;

  // The main control that can be reached among `controls`; null when none.
  Selectable* MainAmong(const std::vector<Selectable*>& controls) const;

  // Starts afresh on the main control the next time the scope gets the keys (a screen or popup
  // being shown).
  void OnEnable() override { Restart(); }
  void Restart() {
    focused_.Reset();
    moved_ = false;
  }
  Selectable* focused() const { return focused_.Get(); }

 private:
  friend class FocusNavigator;
  ObjectRef<Selectable> focused_;
  bool moved_ = false;  // by the player, since the last Restart
  std::vector<ObjectRef<Selectable>> mains_;
};

class FocusNavigator : public Graphic {
 public:
  // A control the keys can reach, with its bounds on screen.
  struct Target {
    Selectable* control = nullptr;
    Rect bounds;
    int row = 0;  // in reading order
  };

  FocusNavigator();
  void Update() override;
  void OnPopulateMesh(VertexHelper& vh) override;

  bool ringShown() const { return shown_ && ringRect_.width > 0; }
  // The ring's outer edge on screen (valid while it shows).
  Rect ringRect() const;
  FocusScope* activeScope() const { return scope_.Get(); }
  Selectable* focused() const;

  // The topmost scope that can be used, and its controls in reading order: rows from the top,
  // each from the left (controls whose centres lie within half a height of a row's first one
  // share its row).
  FocusScope* FindActiveScope(std::vector<Target>* controls) const;
  static void SortInReadingOrder(std::vector<Target>& targets);

  // The ring: 3 units wide, 4 outside the control's rounded edge.
  static constexpr float kRingGap = 4;
  static constexpr float kRingWidth = 3;

 private:
  // Acts on one key; false when it is no key of the navigator's.
  bool Navigate(const KeyPress& key, FocusScope& scope, const std::vector<Target>& controls);
  void EnsureFocus(FocusScope& scope, const std::vector<Target>& controls);
  void PlaceRing(const std::vector<Target>& controls);
  // Scrolls the list holding `control` so that it is seen whole; false when nothing moved.
  static bool ScrollIntoView(Selectable& control);

  ObjectRef<FocusScope> scope_;
  ObjectRef<Selectable> lastFocused_;
  bool shown_ = false;
  Rect ringRect_;  // local frame
  float ringRadius_ = 0;
};

}  // namespace quorrel
