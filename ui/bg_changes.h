#pragma once
// A colour theme for a list item: each item that starts takes the next of five themes in turn
// (the game manager's imgCounter, 0 again after 4 and at every run), so neighbouring items look
// different. Our items are drawn as meshes, so a theme's "sprite" is the colour its graphic is
// drawn in. The locked slider takes the same colours as the unlocked one.

#include <vector>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class Graphic;

class BGChanges : public Behaviour {
 public:
  static constexpr int kThemeCount = 5;

  Graphic* btnBG = nullptr;
  Graphic* sliderBG = nullptr;
  Graphic* sliderImg = nullptr;
  Graphic* lockedSliderBG = nullptr;
  Graphic* lockedSliderImg = nullptr;
  std::vector<Color> btnBgSprites;      // one per theme
  std::vector<Color> sliderBgSprites;   // one per theme
  std::vector<Color> sliderImgSprites;  // one per theme

  void Start() override;
  // The theme this item took (-1 before it started).
  int theme() const { return theme_; }

 private:
  int theme_ = -1;
};

}  // namespace quorrel
