#include "ui/back_key_panel.h"

#include <algorithm>

#include "engine/game_object.h"
#include "game/game_context.h"

namespace quorrel {

bool BackKeyPanel::HandleBackKey(const Scene& scene) {
  const GameContext* context = GameContext::Of(scene);
  if (context == nullptr || context->backKeyCloses.empty()) return false;
  // Copied: the close switches the panel off, which takes it out of the list.
  const std::function<void()> close = *context->backKeyCloses.back();
  if (close) close();
  return true;
}

void BackKeyPanel::OnEnable() {
  if (GameContext* context = GameContext::Of(*this)) context->backKeyCloses.push_back(&close_);
}

void BackKeyPanel::OnDisable() {
  if (GameContext* context = GameContext::Of(*this)) {
    auto& closes = context->backKeyCloses;
    closes.erase(std::remove(closes.begin(), closes.end(), &close_), closes.end());
  }
}

}  // namespace quorrel
