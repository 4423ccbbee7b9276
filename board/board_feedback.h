#pragma once
// What the board tells the player besides the pieces themselves: a sound as a piece is lifted,
// snaps into place or is refused, and, the instant the last piece lands, the solved sound and a
// short glow around the board's edge, so the wait for the completion popup celebrates.
//
// It sits beside a GameArea, whose signals it listens to, and plays through the sound service
// (its switches decide whether anything is heard).

#include "engine/component.h"
#include "engine/ui/graphic.h"

namespace quorrel {

class GameArea;

// A ring of light just outside its rectangle, brightest at the edge and fading outward. Drawn
// only while it glows: at rest its draw-time opacity is 0 and it costs nothing.
class SolvedGlow : public Graphic {
 public:
  static constexpr float kRiseSeconds = 0.15f;
  static constexpr float kHoldSeconds = 0.25f;
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr float kSpread = 22;  // reference units outside the edge

  // The glow's opacity `t` game seconds after it began: up, held, then gone after the three
  // phases.
  static float AlphaAt(float t);

  void Play();
  bool playing() const { return elapsed_ >= 0; }

  void Awake() override;
  void Update() override;
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  float elapsed_ = -1;  // negative: at rest
};

class BoardFeedback : public Behaviour {
 public:
  static constexpr const char* kPickUpSound = "piece_pick_up";
  static constexpr const char* kSnapSound = "piece_snap";
  static constexpr const char* kRefusedSound = "piece_refused";
  static constexpr const char* kSolvedSound = "solved";

  void Awake() override;
  SolvedGlow* glow() const { return glow_; }

 private:
  static void Play(const char* id);
  GameArea* area_ = nullptr;
  SolvedGlow* glow_ = nullptr;
};

}  // namespace quorrel
