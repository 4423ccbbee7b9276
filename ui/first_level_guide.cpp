#include "ui/first_level_guide.h"

#include <algorithm>
#include <cmath>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/connect_for.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rounded_rect.h"
#include "game/game_manager.h"
#include "ui/game_screen.h"
#include "ui/guide_hand.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

constexpr float kPressedScale = 0.9f;
constexpr float kLineInset = 52;  // from the board's edge to the line's centre

float Smooth(float p) {
  p = std::clamp(p, 0.0f, 1.0f);
  return p * p * (3 - 2 * p);
}

GameManager* Manager() {
  return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

}  // namespace

void FirstLevelGuide::Start() {
  if (GameManager* game = Manager()) {
    ConnectFor(*this, game->Model().firstDropMade, [this] {
      ended_ = true;
      Hide();
    });
    ended_ = game->Model().progress().firstDropMade();
  }
  Hide();
}

bool FirstLevelGuide::showing() const {
  return layer != nullptr && layer->activeSelf();
}

bool FirstLevelGuide::Due() const {
  if (ended_ || gameScreen == nullptr || gameScreen->gameArea == nullptr) return false;
  GameManager* game = Manager();
  if (game == nullptr || !gameScreen->IsVisible()) return false;
  // The board must show the level in play (it is set up as the level starts).
  return gameScreen->gameArea->shownLevelData() == game->ActiveLevelData() &&
         game->IsFirstLevelGuideDue();
}

void FirstLevelGuide::Hide() {
  piece_ = -1;
  preparedLevel_ = nullptr;
  time_ = 0;
  if (layer != nullptr && layer->activeSelf()) layer->SetActive(false);
}

bool FirstLevelGuide::Prepare() {
  GameArea& area = *gameScreen->gameArea;
  if (area.shownLevelData() == nullptr || area.polygonScale() <= 0) return false;
  // The first piece still in the tray, and where it belongs.
  const PolygonObject* chosen = nullptr;
  for (const PolygonObject& object : area.pieces()) {
    if (!object.isOnBoard && object.polygonImage != nullptr) {
      chosen = &object;
      break;
    }
  }
  if (chosen == nullptr) return false;
  LevelData& level = *area.shownLevelData();
  piece_ = chosen->index;
  preparedLevel_ = &level;
  preparedScale_ = area.polygonScale();
  for (PolygonImage* image : {copy, place}) {
    image->SetTexture(chosen->polygonImage->texture());
    image->Setup(level.SharedPolygonDatas(), static_cast<std::size_t>(piece_), area.polygonScale(),
                 area.boardSide());
    image->SetColor(Color::White());
  }
  copy->SetDrawAlpha(kCopyAlpha);
  place->SetDrawAlpha(kPlaceAlpha);
  return true;
}

void FirstLevelGuide::Update() {
  if (!Due()) {
    Hide();
    return;
  }
  GameArea& area = *gameScreen->gameArea;
  // A board set up again (a reset, a new window size) is prepared afresh.
  if (piece_ < 0 || preparedLevel_ != area.shownLevelData() ||
      preparedScale_ != area.polygonScale() || piece_ >= area.pieces().count() ||
      area.pieces().at(piece_).isOnBoard) {
    if (!Prepare()) {
      Hide();
      return;
    }
  }
  // The player holds a piece: the guide steps aside, out of its way, and starts afresh after.
  const bool holding = area.activePolygonObject() != nullptr;
  if (layer->activeSelf() == holding) layer->SetActive(!holding);
  if (holding) {
    time_ = 0;
    return;
  }
  time_ = std::fmod(time_ + Engine::Get().clock().unscaledDeltaTime(), kRound);
  Pose();
  Engine::Get().WakeWithin(0);
}

void FirstLevelGuide::Pose() {
  GameArea& area = *gameScreen->gameArea;
  const PolygonObject& object = area.pieces().at(piece_);
  const RectTransform& slotImage = object.polygonImage->rectTransform();
  const RectTransform& board = *area.boardContainer();
  const Rect& bounds =
      area.shownLevelData()->PolygonDatas()[static_cast<std::size_t>(piece_)].gridBounds;
  const float side = area.boardSide();
  // As the board places a piece: its centre from the board's centre.
  const Vector2 target =
      area.pieces().CentreAt(bounds.position(), bounds.size() * area.polygonScale());
  from_ = slotImage.position();
  to_ = board.TransformPoint(target);
  const float layerScale = layer->rectTransform().lossyScale().x;
  const float fromScale = slotImage.lossyScale().x / layerScale;
  const float toScale = board.lossyScale().x / layerScale;

  // The phases of the round.
  float t = time_;
  float carry = 0;    // 0 over the slot, 1 at the place
  float alpha = 1;    // of the copy and the hand
  float pressed = 0;  // 0 the hand up, 1 pressed
  if (t < kAppear) {
    alpha = Smooth(t / kAppear);
  } else if ((t -= kAppear) < kPress) {
    pressed = Smooth(t / kPress);
  } else if ((t -= kPress) < kCarry) {
    pressed = 1;
    carry = Smooth(t / kCarry);
  } else if ((t -= kCarry) < kRest) {
    pressed = 1;
    carry = 1;
  } else if ((t -= kRest) < kFade) {
    carry = 1;
    pressed = 1 - Smooth(t / kFade * 2);
    alpha = 1 - Smooth(t / kFade);
  } else {
    carry = 1;
    alpha = 0;
  }
  motion->alpha = alpha;
  const Vector2 at = Vector2::Lerp(from_, to_, carry);
  RectTransform& c = copy->rectTransform();
  c.SetPosition(at);
  const float scale = fromScale + (toScale - fromScale) * carry;
  c.localScale = {scale, scale};
  place->rectTransform().SetPosition(to_);
  place->rectTransform().localScale = {toScale, toScale};
  hand->SetPosition(at);
  const float handScale = 1 - (1 - kPressedScale) * pressed;
  hand->localScale = {handScale, handScale};

  // The line sits on the half of the board the piece does not go to.
  const bool placeIsHigh = target.y > 0;
  const Vector2 lineAt =
      board.TransformPoint({0, placeIsHigh ? -side / 2 + kLineInset : side / 2 - kLineInset});
  linePill->rectTransform().SetPosition(lineAt);
}

FirstLevelGuide& AddFirstLevelGuide(GameScreen& screen) {
  GameObject& layer = kit::Cover(screen.gameObject(), "first_level_guide");
  CanvasGroup& group = layer.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  group.interactable = false;

  GameObject& motion = kit::Cover(layer, "guide_motion");
  CanvasGroup& fade = motion.AddComponent<CanvasGroup>();
  fade.blocksRaycasts = false;
  GameObject& placeObject = kit::Child(motion, "guide_place", {0, 0}, {0, 0});
  PolygonImage& place = placeObject.AddComponent<PolygonImage>();
  place.raycastTarget = false;
  GameObject& copyObject = kit::Child(motion, "guide_piece", {0, 0}, {0, 0});
  PolygonImage& copy = copyObject.AddComponent<PolygonImage>();
  copy.raycastTarget = false;
  GameObject& handObject = kit::Child(motion, "guide_hand", {0, 0}, {0, 0});
  BuildGuideHand(handObject);

  // Over the carried piece, so the line always reads.
  GameObject& pill = kit::Child(layer, "guide_line", {0, 0}, {520, 64});
  RoundedRect& back = pill.AddComponent<RoundedRect>();
  back.SetRadius(RoundedRect::kPill);
  back.SetColor(palette::Rgb(0x161A26, 0.82f));
  back.SetShadow(true);
  back.raycastTarget = false;
  Text& line = kit::Label(pill, "text", kFirstLevelGuideText, palette::kBodySize,
                          FontFace::SemiBold, palette::kText);
  line.rectTransform().StretchToParent();
  line.raycastTarget = false;

  // On the screen's root, which stays active: the guide decides each frame whether it shows.
  FirstLevelGuide& guide = screen.gameObject().AddComponent<FirstLevelGuide>();
  guide.gameScreen = &screen;
  guide.layer = &layer;
  guide.motion = &fade;
  guide.copy = &copy;
  guide.place = &place;
  guide.hand = &handObject.rectTransform();
  guide.linePill = &pill;
  guide.line = &line;
  layer.SetActive(false);
  return guide;
}

}  // namespace quorrel
