#pragma once
// One level button of the level list: the level's number and one of four looks: completed
// (with a check), playable (with a play mark), locked (with a lock) or broken (a level file the
// game cannot play: a warning mark, and the button cannot be pressed).

#include "platform/math.h"
#include "ui/clickable_list_item.h"

namespace quorrel {

class GameObject;
class Graphic;
class LevelData;
class Text;

class LevelListItem : public ClickableListItem {
 public:
  enum class Look { Completed, Locked, Playable, Broken };

  Text* levelNumberText = nullptr;
  GameObject* playIcon = nullptr;
  GameObject* completeIcon = nullptr;
  GameObject* lockedIcon = nullptr;
  GameObject* brokenIcon = nullptr;
  Graphic* btnBg = nullptr;
  Color clearedBtnImg = Color::White();
  Color currBtnImg = Color::White();
  Color lockedBtnImg = Color::White();

  virtual void Initialize(LevelData& /*level*/) {}
  virtual void Setup(LevelData& level);
  // Bound to the button: the analytics event "level_btn".
  void LogThisBtnEvent();
  virtual void Removed() {}

  Look look() const { return look_; }
  // How many times Setup ran (the list binds rows only in view).
  int setupCount() const { return setupCount_; }

 private:
  Look look_ = Look::Playable;
  int setupCount_ = 0;
};

}  // namespace quorrel
