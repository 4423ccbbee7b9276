#pragma once
// The loading screen's bar: it fills in visible jumps over a randomly chosen whole number of
// seconds (3 to 8) and then loads the next scene by name. The bar is redrawn only when the
// elapsed fraction passes the next multiple of 0.062, about sixteen steps in all.

#include <string>

#include "engine/component.h"

namespace quorrel {

class ProgressBar;

class Loading : public Behaviour {
 public:
  static constexpr float kFillStep = 0.062f;
  static constexpr int kShortestSeconds = 3;
  static constexpr int kLongestSeconds = 8;

  std::string nextSceneName;        // nothing is loaded when empty
  ProgressBar* _loading = nullptr;  // the bar; its progress is the fill amount

  void Start() override;
  void Update() override;
  void LoadScene();

  // The seconds the bar takes, chosen at start.
  float LoadTime() const { return loadTime_; }

 private:
  float loadTime_ = 0;
  float lesstime_ = 0;       // seconds elapsed
  float fAmout_ = 0;         // elapsed fraction
  float lfill_ = kFillStep;  // the fraction the bar must reach before it is redrawn
};

}  // namespace quorrel
