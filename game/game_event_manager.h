#pragma once
// The game's event hub: which bundle or pack the player picked, and when a level starts or the
// active level is completed.

#include <string>

#include "game/event_manager.h"
#include "game/model/ids.h"

namespace quorrel {

class GameEventManager : public EventManager<GameEventManager> {
 public:
  static inline const std::string& BundleSelectedEventId = event_id::kBundleSelected;
  static inline const std::string& PackSelectedEventId = event_id::kPackSelected;
  static inline const std::string& ActiveLevelCompletedEventId = event_id::kActiveLevelCompleted;
  static inline const std::string& LevelStartedEventId = event_id::kLevelStarted;

  EventDataTypes GetEventDataTypes() override;
};

}  // namespace quorrel
