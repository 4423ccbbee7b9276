/*
 * Closes the rating card by zeroing the saved action count and deactivating its object.
 */
#include "ui/rating_panel.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "ui/popup.h"

namespace quorrel {

void PlainRatingPanel::Close() {
  Engine::Get().prefs().SetInt(Popup::kRateUsCounterKey, 0);
  gameObject().SetActive(false);
}

}  // namespace quorrel
