/*
 * Declares what data each game event carries: a BundleInfo, a PackInfo, or nothing for the two
 * level events.
 */
#include "game/game_event_manager.h"

#include "puzzle/bundle_info.h"
#include "puzzle/pack_info.h"

namespace quorrel {

EventDataTypes GameEventManager::GetEventDataTypes() {
  static const EventDataTypes types = {
      {BundleSelectedEventId, {typeid(BundleInfo)}},
      {PackSelectedEventId, {typeid(PackInfo)}},
      {ActiveLevelCompletedEventId, {}},
      {LevelStartedEventId, {}},
  };
  return types;
}

}  // namespace quorrel
