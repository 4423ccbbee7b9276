#pragma once
// Game time (scaled by timeScale, stands still at 0) and real time. The frame loop advances it;
// tests step it with a fixed delta.

#include <cstdint>

namespace quorrel {

class Clock {
 public:
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }  // game seconds since start
  double realtimeSinceStartup() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  std::int64_t frameCount() const { return frameCount_; }

  // Called once at the start of every frame with the real seconds since the last one.
  void Advance(float realDeltaSeconds) {
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    unscaledDeltaTime_ = realDeltaSeconds;
    deltaTime_ = realDeltaSeconds * timeScale_;
    realTime_ += realDeltaSeconds;
    time_ += deltaTime_;
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double realTime_ = 0;
  float timeScale_ = 1;
  std::int64_t frameCount_ = 0;
};

}  // namespace quorrel
