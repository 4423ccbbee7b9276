#pragma once
// The first level teaches itself: on a new player's first level (game/model/player_start.h) a
// hand drags a faint copy of one tray piece to its place on the board, again and again, and one
// line says what solves a level. It steps aside while the player holds a piece and ends for good
// with the first piece the player drops on the board. It only shows; the pointer goes through it.

#include <cstdint>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class CanvasGroup;
class GameObject;
class GameScreen;
class PolygonImage;
class RectTransform;
class Text;

inline constexpr const char* kFirstLevelGuideText = "Drag every piece onto the board";

class FirstLevelGuide : public Behaviour {
 public:
  // One round, in seconds: the copy appears over its slot, the hand presses, carries it to its
  // place, rests there, lets go and fades, then a pause before the next round.
  static constexpr float kAppear = 0.35f;
  static constexpr float kPress = 0.25f;
  static constexpr float kCarry = 1.3f;
  static constexpr float kRest = 0.45f;
  static constexpr float kFade = 0.4f;
  static constexpr float kPause = 0.55f;
  static constexpr float kRound = kAppear + kPress + kCarry + kRest + kFade + kPause;
  static constexpr float kCopyAlpha = 0.7f;
  static constexpr float kPlaceAlpha = 0.22f;

  GameScreen* gameScreen = nullptr;
  GameObject* layer = nullptr;     // all of it; active only while the guide shows
  CanvasGroup* motion = nullptr;   // the copy and the hand, faded together
  PolygonImage* copy = nullptr;    // the piece being carried
  PolygonImage* place = nullptr;   // a faint mark of where it goes
  RectTransform* hand = nullptr;   // pivot at the fingertip
  GameObject* linePill = nullptr;  // the line and its pill
  Text* line = nullptr;

  void Start() override;
  void Update() override;

  bool showing() const;
  // The piece the hand carries; -1 while the guide does not show.
  std::int32_t piece() const { return piece_; }
  // Where the carried piece starts and ends, on screen (its centre).
  Vector2 from() const { return from_; }
  Vector2 to() const { return to_; }
  // The time into the current round.
  float roundTime() const { return time_; }

 private:
  bool Due() const;
  void Hide();
  bool Prepare();
  void Pose();

  bool ended_ = false;  // the first drop was made
  std::int32_t piece_ = -1;
  const void* preparedLevel_ = nullptr;
  float preparedScale_ = 0;
  float time_ = 0;
  Vector2 from_;
  Vector2 to_;
};

// Builds the guide over the game screen `screen` (above its board, tray and buttons).
FirstLevelGuide& AddFirstLevelGuide(GameScreen& screen);

}  // namespace quorrel
