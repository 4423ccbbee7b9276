#pragma once
// The rating panel in its plain form: a card asking the player to rate the game, switched on by
// the popup routine after enough "next_level" actions; closing it starts the count afresh.

#include "engine/component.h"

namespace quorrel {

class PlainRatingPanel : public Behaviour {
 public:
  void Close();
};

}  // namespace quorrel
