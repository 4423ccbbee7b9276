// Scene panels switched on and off directly (not managed popups): the leaderboard, the offline
// panel of the connectivity probe and the update notice; and the particle burst of a solved
// level.
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "game/game_manager.h"
#include "ui/back_key_panel.h"
#include "ui/popup_frame.h"
#include "ui/ui_builders.h"
#include "ui/ui_kit.h"
#include "widgets/ui_animation.h"

namespace quorrel::build {

namespace {

constexpr int kLeaderboardRows = 5;
constexpr float kAppearSeconds = 0.25f;

// Zooms the card in and fades the panel in each time the panel is switched on, as popups open.
class PanelAppear : public Behaviour {
 public:
  // Panel sets both pointers after AddComponent, so an OnEnable that runs before then finds them
  // null and does nothing.
  CanvasGroup* group = nullptr;
  RectTransform* card = nullptr;
  void OnEnable() override {
    if (group == nullptr || card == nullptr) return;
    UIAnimation& fade = UIAnimation::Alpha(*group, 0, 1, kAppearSeconds);
    UIAnimation& sx = UIAnimation::ScaleX(*card, 0.9f, 1, kAppearSeconds);
    UIAnimation& sy = UIAnimation::ScaleY(*card, 0.9f, 1, kAppearSeconds);
    // The three tweens share one length and easing, and both axes run from 0.9 to 1, so the card
    // keeps its proportions while it grows. They are set up afresh at each switch-on.
    for (UIAnimation* tween : {&fade, &sx, &sy}) {
      tween->style = UIAnimation::Style::EaseOut;
      tween->startOnFirstFrame = true;
      tween->OnAnimationFinished = nullptr;
      tween->Play();
    }
  }
};

// Frame plus what a panel outside the popup manager needs: the opening animation and a place in
// the back key's list. The panel comes back switched off, so a caller fills it unseen, and a later
// SetActive(true) runs both components' OnEnable. The back key's close is empty here: Leaderboard
// and UpdatePanel set one, while Offline leaves it empty, so a press there is taken without
// effect.
PopupFrame Panel(GameObject& layer, const std::string& name, float height,
                 const std::string& title) {
  PopupFrame frame = Frame(layer, name, height, title);
  PanelAppear& appear = frame.root->AddComponent<PanelAppear>();
  appear.group = frame.root->GetComponent<CanvasGroup>();
  appear.card = &frame.card->rectTransform();
  frame.root->AddComponent<BackKeyPanel>();  // the offline notice must be answered: no close
  // Comes after the BackKeyPanel is added: should that have listed itself on creation, its
  // OnDisable takes it out again, and a hidden panel does not hold the back key.
  frame.root->SetActive(false);
  return frame;
}

// Called inside the click handlers, so the manager is looked up at the press and not at build
// time; without one the press does nothing.
GameManager* Game() {
  return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

}  // namespace

ParticleBurst& StarBurst(GameObject& layer) {
  GameObject& object = kit::Child(layer, "star_burst", {0, 160}, {10, 10});
  ParticleBurst& burst = object.AddComponent<ParticleBurst>();
  burst.count = 70;
  burst.lifetime = 1.6f;
  burst.minSpeed = 250;
  burst.maxSpeed = 850;
  burst.size = 22;
  burst.startColor = palette::kStar;
  burst.SetIcon(Icon::Star);
  return burst;
}

// Builds the rows with "-" as placeholder and hands back pointers to their texts. nameFields and
// starFields run in parallel: index i in both belongs to the row of rank i + 1.
LeaderboardPanel Leaderboard(GameObject& layer) {
  LeaderboardPanel panel;
  PopupFrame frame = Panel(layer, "leaderboard_panel", 640, "Leaderboard");
  panel.root = frame.root;
  const auto close = [] {
    if (GameManager* game = Game()) game->HideLeaderBoard();
  };
  // The button and the back key run the same closure, so both ways out go through the game
  // manager. It captures nothing and can be copied freely.
  CloseButton(frame).onClick.AddListener(close);
  frame.root->GetComponent<BackKeyPanel>()->SetClose(close);
  constexpr float kRowHeight = 64;
  constexpr float kTop = 170;
  for (int i = 0; i < kLeaderboardRows; ++i) {
    const std::string name = "leaderboard_row_" + std::to_string(i + 1);
    // Rows step down by 64 + 12 = 76: y is 170, 94, 18, -58 and -134. The last ends at -166, above
    // the player's own row, whose top is at -222.
    GameObject& row = kit::Child(*frame.card, name, {0, kTop - i * (kRowHeight + 12)},
                                 {kCardWidth - 80, kRowHeight});
    RoundedRect& back = row.AddComponent<RoundedRect>();
    back.SetColor(palette::kRaisedSurface);
    back.SetRadius(palette::kButtonRadius);
    back.raycastTarget = false;
    Text& rank = kit::Label(row, "rank", std::to_string(i + 1), palette::kCardTitleSize,
                            FontFace::SemiBold, i == 0 ? palette::kStar : palette::kMutedText);
    // Pivoted on its centre, the rank's box covers 16 to 64 from the left edge; the name starts at
    // 80, whatever the rank.
    kit::Place(rank.gameObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {40, 0}, {48, 40});
    Text& player = kit::Label(row, "name", "-", palette::kBodySize, FontFace::SemiBold,
                              palette::kText, TextAnchor::MiddleLeft);
    kit::Place(player.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {80, 0}, {300, 36});
    Text& star = kit::IconLabel(row, "star", Icon::Star, 28, palette::kStar);
    // The star covers 96 to 124 from the right edge and the number 24 to 94, so the two do not
    // overlap.
    kit::Place(star.gameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-110, 0}, {28, 28});
    Text& stars = kit::Label(row, "stars", "-", palette::kBodySize, FontFace::SemiBold,
                             palette::kText, TextAnchor::MiddleRight);
    kit::Place(stars.gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {70, 36});
    panel.nameFields.push_back(&player);
    panel.starFields.push_back(&stars);
  }
  // As wide as the rows above and with the same offsets for star and number, so the player's
  // figures line up with their columns.
  GameObject& mine = kit::Child(*frame.card, "my_stars_row", {0, -250}, {kCardWidth - 80, 56});
  Text& label = kit::Label(mine, "label", "Your stars", palette::kBodySize, FontFace::Regular,
                           palette::kMutedText, TextAnchor::MiddleLeft);
  kit::Place(label.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {300, 36});
  Text& star = kit::IconLabel(mine, "star", Icon::Star, 28, palette::kStar);
  kit::Place(star.gameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-110, 0}, {28, 28});
  panel.myStars = &kit::Label(mine, "my_stars", "0", palette::kBodySize, FontFace::SemiBold,
                              palette::kText, TextAnchor::MiddleRight);
  kit::Place(panel.myStars->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {70, 36});
  return panel;
}

// The retry button carries two faces, the label and a spinning loader. Both objects are handed
// back so that the caller can swap them while a check runs; the label is the one showing at first.
OfflinePanel Offline(GameObject& layer) {
  OfflinePanel panel;
  PopupFrame frame = Panel(layer, "offline_panel", 470, "You are offline");
  panel.root = frame.root;
  Text& glyph = kit::IconLabel(*frame.card, "icon", Icon::WifiOff, 96, palette::kMutedText);
  glyph.rectTransform().anchoredPosition = {0, 70};
  Message(*frame.card, "The game could not reach its online services.\nCheck the connection.",
          -250);
  const kit::LabelledButton made =
      kit::PrimaryButtonWithLabel(*frame.card, "retry_button", "Retry", {0, -170}, 280);
  Button& retry = made.button;
  retry.onClick.AddListener([] {
    if (GameManager* game = Game()) game->RetryCheck();
  });
  panel.retryBtn = &retry;
  MainButton(frame, retry);
  panel.retryText = &made.label.gameObject();
  Text& loader =
      kit::IconLabel(retry.gameObject(), "retry_loader", Icon::Refresh, 44, palette::kText);
  // One full turn a second. The end angle looks the same as the start, so the repeat shows no
  // jump.
  UIAnimation& spin = UIAnimation::RotationZ(loader.rectTransform(), 0, -360, 1.0f);
  spin.destroyOnFinish = false;
  spin.loopType = UIAnimation::LoopType::Repeat;
  spin.playOnStart = true;
  panel.retryLoader = &loader.gameObject();
  panel.retryLoader->SetActive(false);
  return panel;
}

// Hands back just the root, since the panel's texts are fixed and its buttons are bound here.
// Later and the back key both switch the root off.
GameObject& UpdatePanel(GameObject& layer) {
  PopupFrame frame = Panel(layer, "update_panel", 470, "Update available");
  GameObject& root = *frame.root;
  Text& glyph = kit::IconLabel(*frame.card, "icon", Icon::SystemUpdate, 96, palette::kPrimary);
  glyph.rectTransform().anchoredPosition = {0, 80};
  Message(*frame.card, "A new version of the game is out.", -220);
  // The two buttons cover -260 to -20 and 20 to 260, which leaves 40 between them.
  Button& update = kit::PrimaryButton(*frame.card, "update_button", "Update", {-140, -170}, 240);
  update.onClick.AddListener([] {
    if (GameManager* game = Game()) game->UpdateGame();
  });
  Button& later = kit::PrimaryButton(*frame.card, "update_later_button", "Later", {140, -170}, 240,
                                     palette::kRaisedSurface);
  // root is itself a reference, so the closure refers to the panel object and not to a local of
  // this function; it stays good after the return for as long as the panel exists.
  later.onClick.AddListener([&root] { root.SetActive(false); });
  MainButton(frame, update);
  root.GetComponent<BackKeyPanel>()->SetClose([&root] { root.SetActive(false); });
  return root;
}

}  // namespace quorrel::build
