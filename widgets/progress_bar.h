#pragma once
// A pill progress bar: a track in the outline colour and a fill from the left edge in the
// success colour, the fill's width the shown fraction.

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class GameObject;
class RoundedRect;

class ProgressBar : public Behaviour {
 public:
  // Makes the track and the fill on `object`.
  static ProgressBar& Create(GameObject& object, Color track, Color fill);

  float progress() const { return progress_; }
  // Clamped to 0..1; the fill is hidden at 0.
  void SetProgress(float fraction);
  RoundedRect* track() const { return track_; }
  RoundedRect* fill() const { return fill_; }

 private:
  RoundedRect* track_ = nullptr;
  RoundedRect* fill_ = nullptr;
  float progress_ = 0;
};

}  // namespace quorrel
