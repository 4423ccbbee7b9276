#include "ui/back_key_panel.h"

#include <algorithm>

namespace quorrel {

std::vector<BackKeyPanel*>& BackKeyPanel::shown() {
  static std::vector<BackKeyPanel*> panels;
  return panels;
}

bool BackKeyPanel::HandleBackKey() {
  if (shown().empty()) return false;
  // Copied: the close switches the panel off, which takes it out of the list.
  const std::function<void()> close = shown().back()->onBack;
  if (close) close();
  return true;
}

void BackKeyPanel::OnEnable() {
  shown().push_back(this);
}

void BackKeyPanel::OnDisable() {
  std::vector<BackKeyPanel*>& panels = shown();
  panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

}  // namespace quorrel
