#pragma once
// The rating panel: the player picks a number of stars, which light one after another, then
// either submits, which opens the game's store page and ends the prompting for good, or closes
// the panel, which starts the count towards the next prompt afresh. When the panel is shown is
// decided by the popups' "next_level" routine ("rateUsCounter", "RatingSubmitted").

#include <string>
#include <vector>

#include "engine/component.h"

namespace quorrel {

class GameObject;

class RateUsManager : public Behaviour {
 public:
  static constexpr float kStarStepSeconds = 0.15f;

  // The lit-star images in star order: star k is element k - 1.
  std::vector<GameObject*> stars;
  // The store's app-details address ending in "id="; the package identifier is appended.
  std::string storePageAddress;

  // Picks a rating of `idx` stars (1 up to the number of stars).
  void StarRated(int idx);
  // Opens the store page when a rating was picked; otherwise does nothing.
  void OpenStoreURl();
  // Hides the panel and starts the prompt's count again.
  void CloseRatePopup();

  std::string StorePageUrl() const;
  // A rating was picked (Submit opens the store only then).
  bool isStarSelected() const { return isStarSelected_; }

 private:
  bool isStarSelected_ = false;
  Routine LightStars(int idx);
};

}  // namespace quorrel
