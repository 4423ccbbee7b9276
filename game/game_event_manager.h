#pragma once
// The game's event hub: which bundle or pack the player picked, and when a level starts or the
// active level is completed.

#include <string>

#include "game/event_manager.h"

namespace quorrel {

class GameEventManager : public EventManager<GameEventManager> {
 public:
  static inline const std::string BundleSelectedEventId = "BundleSelected";  // a BundleInfo
  static inline const std::string PackSelectedEventId = "PackSelected";      // a PackInfo
  static inline const std::string ActiveLevelCompletedEventId = "ActiveLevelCompleted";  // no data
  static inline const std::string LevelStartedEventId = "LevelStarted";                  // no data

  EventDataTypes GetEventDataTypes() override;
};

}  // namespace quorrel
