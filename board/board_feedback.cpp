/*
 * Turns the board's signals into sounds and a timed halo. BoardFeedback finds the GameArea on its
 * own object, creates the glow under the board container and connects its handlers, after which
 * the signals drive everything. The glow's progress is one elapsed time: Play resets it, Update
 * advances it and maps it to draw alpha. The mesh depends on the rectangle and colour alone, so
 * fading needs no new shape.
 */
#include "board/board_feedback.h"

#include <algorithm>

#include "board/game_area.h"
#include "engine/connect_for.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/ui/rounded_rect.h"
#include "framework/sound_manager.h"

namespace quorrel {

namespace {

const Color kGlowColour = Color::FromHex("#4CCB8A");
constexpr int kGlowLayers = 6;
constexpr float kEdgeWidth = 4;
constexpr float kCornerRadius = 6;

}  // namespace

// Each phase subtracts its length from t, so the next one counts from 0. At 0.075 s the rise gives
// 1 - 0.5 * 0.5 = 0.75; at 0.9 s half the fade is left, giving 0.25.
float SolvedGlow::AlphaAt(float t) {
  if (t < 0) return 0;
  if (t < kRiseSeconds) {
    const float u = t / kRiseSeconds;
    return 1 - (1 - u) * (1 - u);  // eases out
  }
  t -= kRiseSeconds;
  if (t < kHoldSeconds) return 1;
  t -= kHoldSeconds;
  if (t >= kFadeSeconds) return 0;
  const float u = 1 - t / kFadeSeconds;
  return u * u;
}

void SolvedGlow::Awake() {
  raycastTarget = false;
  SetColor(kGlowColour);
  SetDrawAlpha(0);
}

void SolvedGlow::Play() {
  gameObject().SetAsLastSibling();  // over the placed pieces and the hints
  elapsed_ = 0;
  SetDrawAlpha(AlphaAt(0));
  // Update advances the glow, so a frame is asked for at once; without an engine the request is
  // skipped.
  if (Engine* engine = Engine::TryGet()) engine->WakeWithin(0);
}

void SolvedGlow::Update() {
  if (elapsed_ < 0) return;
  Engine& engine = Engine::Get();
  elapsed_ += engine.clock().deltaTime();
  // Tested before drawing, so one long frame can end the glow; returning here also stops asking
  // for frames.
  if (elapsed_ >= kRiseSeconds + kHoldSeconds + kFadeSeconds) {
    elapsed_ = -1;
    SetDrawAlpha(0);
    return;
  }
  SetDrawAlpha(AlphaAt(elapsed_));
  engine.WakeWithin(0);  // a frame for every step of the glow
}

void SolvedGlow::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = layoutRect();
  const Color32 edge = Color32::FromColor(color());
  // A bright line on the board's edge, then rings outward, each fainter: a soft halo without a
  // blur.
  RoundedRect::AddRoundedRing(vh, r, kCornerRadius, kEdgeWidth, edge);
  // 22 / 6 is about 3.67 units a ring, so the last ring is grown by the full 22. Its alpha factor
  // falls with the square of fade: 0.75 for the first ring, 0.1875 for the fourth.
  const float step = kSpread / kGlowLayers;
  for (int i = 0; i < kGlowLayers; ++i) {
    const float out = step * static_cast<float>(i + 1);
    const Rect ring{r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
    const float fade = 1 - static_cast<float>(i) / kGlowLayers;
    Color c = color();
    c.a *= 0.75f * fade * fade;
    RoundedRect::AddRoundedRing(vh, ring, kCornerRadius + out, step, Color32::FromColor(c));
  }
}

void BoardFeedback::Awake() {
  area_ = gameObject().GetComponent<GameArea>();
  if (area_ == nullptr) return;
  if (area_->boardContainer() != nullptr) {
    GameObject& object =
        scene().CreateObject("solved_glow", &area_->boardContainer()->gameObject());
    object.rectTransform().StretchToParent();
    glow_ = &object.AddComponent<SolvedGlow>();
  }
  ConnectFor(*this, area_->onPieceLifted, [](std::int32_t) { Play(kPickUpSound); });
  ConnectFor(*this, area_->onPieceDropped,
             [](std::int32_t, bool placed) { Play(placed ? kSnapSound : kRefusedSound); });
  ConnectFor(*this, area_->onSolved, [this] {
    Play(kSolvedSound);
    // Without a board container there is no glow, and only the sound plays.
    if (glow_ != nullptr) glow_->Play();
  });
}

void BoardFeedback::Play(const char* id) {
  if (SoundManager::Exists()) SoundManager::Instance()->Play(id);
}

}  // namespace quorrel
