#pragma once
// Sends one of the game manager's events (they carry no data) through the game's event hub,
// when the scene has one.

#include <string>

#include "game/game_event_manager.h"

namespace quorrel {

inline void SendGameEvent(const std::string& eventId) {
  if (GameEventManager::Exists()) GameEventManager::Instance()->SendEvent(eventId, {});
}

}  // namespace quorrel
