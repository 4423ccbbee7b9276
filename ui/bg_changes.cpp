/*
 * Draws one theme index from the game manager as the item starts and colours the button, slider
 * tracks and slider fills with it; without a manager the item takes theme 0.
 */
#include "ui/bg_changes.h"

#include "engine/ui/graphic.h"
#include "game/game_manager.h"

namespace quorrel {

namespace {

void Paint(Graphic* graphic, const std::vector<Color>& colors, int theme) {
  // A theme past the end of a short colour list leaves the graphic's colour as it was.
  if (graphic != nullptr && theme < static_cast<int>(colors.size())) {
    graphic->SetColor(colors[static_cast<std::size_t>(theme)]);
  }
}

}  // namespace

void BGChanges::Start() {
  GameManager* manager = GameManager::Exists() ? GameManager::Instance() : nullptr;
  const int k = manager != nullptr ? manager->TakeBackgroundTheme(kThemeCount) : 0;
  theme_ = k;
  Paint(btnBG, btnBgSprites, k);
  Paint(sliderBG, sliderBgSprites, k);
  Paint(lockedSliderBG, sliderBgSprites, k);
  Paint(sliderImg, sliderImgSprites, k);
  Paint(lockedSliderImg, sliderImgSprites, k);
}

}  // namespace quorrel
