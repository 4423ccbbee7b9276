/*
 * Assembles the interface under one canvas and returns pointers to its parts in a GameUi. The
 * order in which the canvas's layers are created is the order in which they are drawn, so moving a
 * block changes what covers what. Some parts also need earlier ones: the coin flight needs the top
 * bar, and the popups need the coin flight. The screen and popup managers come last, because they
 * take over the finished lists of screens and popups.
 */
#include "ui/game_ui.h"

#include "engine/scene.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/selectable.h"
#include "game/game_manager.h"
#include "ui/bundle_screen.h"
#include "ui/continue_button.h"
#include "ui/first_level_guide.h"
#include "ui/game_screen.h"
#include "ui/level_list_screen.h"
#include "ui/main_screen.h"
#include "ui/popup_manager.h"
#include "ui/screen_manager.h"
#include "ui/top_bar.h"
#include "ui/ui_builders.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

constexpr float kSceneFadeSeconds = 0.35f;
// The fade stops short of black: at full progress the layer's alpha is 0.85, and at half progress
// 0.425.
constexpr float kSceneFadeDepth = 0.85f;

// A black layer over everything that the level-complete routine fades in while the next level
// is set up ("isFade"); it never takes the pointer.
Animator& SceneFade(GameObject& canvas) {
  GameObject& layer = kit::Cover(canvas, "scene_fade");
  Image& black = layer.AddComponent<Image>();
  black.SetColor(Color::Black());
  black.raycastTarget = false;
  // The group's alpha is what the animator drives; the image itself stays opaque black. It starts
  // at 0, so the layer is invisible until "isFade" is set.
  CanvasGroup& group = layer.AddComponent<CanvasGroup>();
  group.alpha = 0;
  group.blocksRaycasts = false;
  group.interactable = false;
  Animator& animator = layer.AddComponent<Animator>();
  // The callback keeps a reference to the group, which is sound because group and animator belong
  // to the same object.
  animator.BindBool("isFade", kSceneFadeSeconds,
                    [&group](float progress) { group.alpha = progress * kSceneFadeDepth; });
  return animator;
}

}  // namespace

GameUi BuildGameUi(Scene& scene, const GameScreenSettings& board,
                   const CoinFlightSettings& coinFlight) {
  GameUi ui;
  GameObject& canvas = scene.CreateObject("Canvas");
  Canvas& mainCanvas = canvas.AddComponent<Canvas>();
  ui.canvas = &canvas;
  kit::Background(canvas);

  GameObject& screens = kit::Cover(canvas, "screens");
  std::vector<Screen*> list;
  ui.mainScreen = &build::Main(screens);
  list.push_back(ui.mainScreen);
  // The bundle screen has no field in GameUi; it is reached through the screen list and the
  // continue button.
  BundleScreen& bundles = build::Bundles(screens);
  list.push_back(&bundles);
  ui.levelListScreen = &build::LevelList(screens);
  list.push_back(ui.levelListScreen);
  ui.gameScreen = &build::Game(screens, board);
  ui.firstLevelGuide = &AddFirstLevelGuide(*ui.gameScreen);
  list.push_back(ui.gameScreen);
  ui.topBar = &build::Bar(canvas);
  // The continue button is placed from Play's rectangle. Without a Play button it is not made and
  // ui.continueButton stays null, so users of that field must check it.
  if (ui.mainScreen->playButton != nullptr) {
    ui.continueButton = &AddContinueButton(ui.mainScreen->gameObject(),
                                           ui.mainScreen->playButton->rectTransform(), &bundles);
  }

  GameObject& celebration = kit::Cover(canvas, "celebration");
  ParticleBurst& burst = build::StarBurst(celebration);

  GameObject& popups = kit::Cover(canvas, "popups");
  ui.popupLayer = &popups;
  // Over the popups, so coins fly from a popup's card to the counter.
  build::CoinFlight flight = build::CoinFlightLayer(canvas, *ui.topBar, coinFlight);
  ui.coinFlightLayer = flight.layer;
  ui.coinFlightMarker = flight.marker;
  ui.coinFlight = flight.settings;
  // The popups are filled in after the flight layer exists because they need `flight`, yet they
  // are still drawn under it: their own layer was created before it.
  std::vector<PopupInfo> infos = build::Popups(popups, flight);
  build::LeaderboardPanel leaderboard = build::Leaderboard(popups);
  ui.leaderboardPanel = leaderboard.root;
  ui.leaderboardNameFields = leaderboard.nameFields;
  ui.leaderboardStarFields = leaderboard.starFields;
  ui.leaderboardButton = ui.mainScreen->leaderboardButton;
  ui.updatePanel = &build::UpdatePanel(popups);
  build::OfflinePanel offline = build::Offline(popups);
  ui.offlinePanel = offline.root;
  // Created after the popups and the coin flight, so the fade darkens them as well as the screens.
  Animator& fade = SceneFade(canvas);
  // Over the fade: the rating panel comes up while the fade of a level change is still deep
  // (longer after an interstitial, which stops game time), and the player must answer it.
  GameObject& prompts = kit::Cover(canvas, "prompts");
  ui.ratingPanel = &build::RatingPanel(prompts);

  // Without a game manager the interface is still built, but nobody receives these views. The star
  // burst, the player's own stars and the retry controls have no field in GameUi, so this call is
  // where they are passed on.
  if (GameManager::Exists()) {
    GameManager::Instance()->SetViews({.starParticleSystem = &burst,
                                       .canvas = &mainCanvas,
                                       .leaderBoardPopup = leaderboard.root,
                                       .myStars = leaderboard.myStars,
                                       .totalStars = ui.topBar->starsAmount,
                                       .noInternetPopup = offline.root,
                                       .retryLoader = offline.retryLoader,
                                       .retryText = offline.retryText,
                                       .retryBtn = offline.retryBtn});
  }

  // Last, so the ring around the focused control is drawn over everything.
  ui.focus = &kit::Cover(canvas, "focus_ring").AddComponent<FocusNavigator>();

  // The managers live on an object of their own, outside the canvas, so they are not part of any
  // drawn layer.
  GameObject& managers = scene.CreateObject("UiManagers");
  // The list is moved away here, so every screen must have been added before this line.
  ui.screenManager = &managers.AddComponent<ScreenManager>(std::move(list));
  ui.popupManager = &managers.AddComponent<PopupManager>(std::move(infos));
  ui.popupManager->sceneFade = &fade;
  ui.popupManager->mainCanvas = &mainCanvas;
  // The rating panel is built in the prompts layer and is not among the popup infos, so the
  // manager is given it separately.
  ui.popupManager->ratingPanel = ui.ratingPanel;
  return ui;
}

// Puts the flight together again from the pieces BuildGameUi stored in `ui`; before that call the
// layer and the marker are null. Flights added this way share one layer, one marker and the same
// settings.
CoinAnimationController& AddCoinFlight(GameUi& ui, const std::string& name) {
  build::CoinFlight flight;
  flight.layer = ui.coinFlightLayer;
  flight.marker = ui.coinFlightMarker;
  flight.settings = ui.coinFlight;
  return build::CoinController(flight, name);
}

}  // namespace quorrel
