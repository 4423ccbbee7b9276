#include "ui/guide_hand.h"

#include "engine/game_object.h"
#include "engine/ui/rounded_rect.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

const Color kSkin = Color::FromHex("#F6F1EA");
const Color kLine = Color::FromHex("#161A26");
const Color kCuff = Color::FromHex("#6C8CFF");
constexpr float kLineWidth = 4;

constexpr float kSize = 1.25f;  // the shapes below are drawn at this scale

struct Part {
  const char* name;
  Vector2 centre;  // from the fingertip, y upward
  Vector2 size;
  float degrees;
  float radius;
  Color color;
  bool shadow;
};

// Back to front: what comes later covers the lines of what came before, so the folded fingers'
// outlines read as the creases between them.
const Part kParts[] = {
    {"thumb", {-30, -118}, {30, 72}, 40, RoundedRect::kPill, kSkin, false},
    {"index_finger", {0, -46}, {34, 100}, 0, RoundedRect::kPill, kSkin, false},
    {"palm", {22, -122}, {96, 92}, 0, 32, kSkin, true},
    {"middle_finger", {30, -88}, {30, 52}, 0, RoundedRect::kPill, kSkin, false},
    {"ring_finger", {55, -94}, {28, 48}, 0, RoundedRect::kPill, kSkin, false},
    {"little_finger", {76, -104}, {24, 40}, 0, RoundedRect::kPill, kSkin, false},
    {"cuff", {24, -178}, {86, 30}, 0, 8, kCuff, false},
};

}  // namespace

void BuildGuideHand(GameObject& hand) {
  RectTransform& t = hand.rectTransform();
  t.sizeDelta = {150 * kSize, 200 * kSize};
  t.pivot = {0.35f, 0.98f};  // the fingertip
  // The parts are placed from the tip, whatever the rectangle around them.
  GameObject& origin = kit::Child(hand, "tip", {0, 0}, {0, 0});
  kit::Place(origin, {0.35f, 0.98f}, {0.35f, 0.98f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (const Part& part : kParts) {
    GameObject& shape = kit::Child(origin, part.name, part.centre * kSize, part.size * kSize);
    shape.rectTransform().localRotation = part.degrees;
    RoundedRect& rect = shape.AddComponent<RoundedRect>();
    rect.SetRadius(part.radius);
    rect.SetColor(part.color);
    rect.SetBorder(kLine, kLineWidth);
    rect.SetShadow(part.shadow);
    rect.raycastTarget = false;
  }
}

}  // namespace quorrel
