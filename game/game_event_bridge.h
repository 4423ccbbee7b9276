#pragma once
// Sends the game manager's events through the game's event hub when the scene has one.

#include <string>

#if __has_include("game/game_event_manager.h")
#include "game/game_event_manager.h"
#define QUORREL_HAS_GAME_EVENTS 1
#endif

namespace quorrel {

inline void SendGameEvent(const std::string& eventId) {
#ifdef QUORREL_HAS_GAME_EVENTS
  if (GameEventManager::Exists()) GameEventManager::Instance()->SendEvent(eventId, {});
#else
  (void)eventId;
#endif
}

}  // namespace quorrel
