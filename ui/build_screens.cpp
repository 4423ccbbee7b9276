// The four screens and the top bar.
#include <string>

#include "engine/engine.h"
#include "engine/ui/badge.h"
#include "engine/ui/button_look.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "framework/button_sound.h"
#include "game/game_manager.h"
#include "ui/bg_changes.h"
#include "ui/bundle_screen.h"
#include "ui/game_screen.h"
#include "ui/level_list_item.h"
#include "ui/level_list_screen.h"
#include "ui/main_screen.h"
#include "ui/motif.h"
#include "ui/pack_list_item.h"
#include "ui/popup_manager.h"
#include "ui/screen_manager.h"
#include "ui/top_bar.h"
#include "ui/ui_builders.h"
#include "ui/ui_kit.h"
#include "ui/wide_screens.h"
#include "widgets/progress_bar.h"

namespace quorrel::build {

namespace {

// Used for the show and the hide transition of the four screens, so the leaving and the arriving
// screen move for the same time.
constexpr float kScreenSwitchSeconds = 0.3f;
// The bar's own height, and also the offset from which the bundle header and the level list's
// texts are placed: change it and they follow. The list tops below are separate numbers and do
// not.
constexpr float kTopBarHeight = 110;
// The area below the top bar that lists fill.
constexpr float kListTop = 1040;
// List edges count from the bottom of the screen: from 30 to 1040 makes a view 1010 high.
constexpr float kListBottom = 30;
// The level list starts under the pack name and its caption.
constexpr float kLevelListTop = 1075;

// Sets all four fields, so a transition passed here keeps nothing of its earlier style or length.
void Swipe(TransitionInfo& transition) {
  transition.animate = true;
  transition.animationType = TransitionInfo::Type::Swipe;
  transition.animationDuration = kScreenSwitchSeconds;
  transition.animationStyle = UIAnimation::Style::EaseOut;
}

// A scroll view over the list area, with its content anchored to its top.
ScrollRect& ListView(GameObject& screen, const char* name, GameObject** content = nullptr) {
  // The view is anchored to the bottom edge and spans the full width. Pass `content` to have a
  // content object made and returned; leave it out, as the bundle screen does, and the caller must
  // set scroll.content itself.
  GameObject& view = screen.scene().CreateObject(name, &screen);
  kit::Place(view, {0, 0}, {1, 0}, {0.5f, 0}, {0, kListBottom}, {0, kListTop - kListBottom});
  Image& hit = view.AddComponent<Image>();  // takes the drags between rows
  hit.SetColor(Color::Clear());
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  if (content != nullptr) {
    GameObject& inner = view.scene().CreateObject(std::string(name) + "_content", &view);
    // Full width and no height yet: the list that fills it gives the height. Top anchor and pivot
    // make it grow downwards.
    kit::Place(inner, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll.content = &inner.rectTransform();
    *content = &inner;
  }
  return scroll;
}

// The accent stripe of a pack row takes the fill colour of the theme the row took.
class PackRowAccent : public Behaviour {
 public:
  // The theme is drawn in BGChanges::Start, after the row has been built, so the colour cannot be
  // set at build time. Update watches for the change instead and returns at once while nothing is
  // new.
  RoundedRect* stripe = nullptr;
  BGChanges* theme = nullptr;
  void Update() override {
    if (stripe == nullptr || theme == nullptr || theme->theme() == shown_) return;
    // Noted before the range check, so an index outside the palette is passed over once and not
    // tried again each frame.
    shown_ = theme->theme();
    if (shown_ >= 0 && shown_ < palette::kThemeCount)
      stripe->SetColor(palette::kThemes[shown_].fill);
  }

 private:
  // The same -1 that BGChanges reports before it starts, so the stripe is not touched until a
  // theme has been taken.
  int shown_ = -1;
};

// Builds the parts for both states of a pack row, progress and lock, and gives PackListItem
// pointers to them. Texts stay empty here: the item fills them for the pack it shows. The bundle
// screen runs this as a template for its rows.
void BuildPackRow(GameObject& row) {
  constexpr float kWidth = 660;
  constexpr float kHeight = 150;
  // Must match the cell size in SetUpListContainer, which lays these rows out.
  row.rectTransform().sizeDelta = {kWidth, kHeight};
  RoundedRect& card = kit::Card(row);
  BGChanges& theme = row.AddComponent<BGChanges>();
  // The card is also the ButtonLook's background below, so theme and press feedback work on the
  // same shape.
  theme.btnBG = &card;
  row.AddComponent<Button>();
  row.AddComponent<ButtonLook>().background = &card;
  row.AddComponent<ButtonSound>("button");
  PackListItem& item = row.AddComponent<PackListItem>();

  GameObject& stripe = kit::Child(row, "accent", {0, 0}, {8, 96});
  // Replaces the centred place from Child: the stripe covers 22 to 30 from the left edge, clear of
  // the texts, which start at 48.
  kit::Place(stripe, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 0}, {8, 96});
  RoundedRect& stripeShape = stripe.AddComponent<RoundedRect>();
  stripeShape.SetRadius(RoundedRect::kPill);
  stripeShape.raycastTarget = false;
  PackRowAccent& accent = row.AddComponent<PackRowAccent>();
  accent.stripe = &stripeShape;
  accent.theme = &theme;

  item.nameText = &kit::Label(row, "name", "", palette::kCardTitleSize, FontFace::SemiBold,
                              palette::kText, TextAnchor::MiddleLeft);
  kit::Place(item.nameText->gameObject(), {0, 1}, {0, 1}, {0, 1}, {48, -26}, {400, 36});
  item.descriptionText = &kit::Label(row, "description", "", palette::kCaptionSize,
                                     FontFace::Regular, palette::kMutedText, TextAnchor::UpperLeft);
  kit::Place(item.descriptionText->gameObject(), {0, 1}, {0, 1}, {0, 1}, {48, -74}, {400, 60});

  // Progress: "k / n" over a pill bar, on the right.
  GameObject& bar = kit::Child(row, "progress_bar", {0, 0}, {150, 12});
  kit::Place(bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-28, -22}, {150, 12});
  item.progressBarContainer = &ProgressBar::Create(bar, palette::kOutline, palette::kSuccess);
  // Track and fill come from the bar just created, so this has to follow ProgressBar::Create. The
  // locked slider fields stay null, and BGChanges skips null graphics.
  theme.sliderBG = item.progressBarContainer->track();
  theme.sliderImg = item.progressBarContainer->fill();
  // The three lists are filled side by side, so one theme index picks card, track and fill of the
  // same look. BGChanges draws from kThemeCount themes; a shorter palette would leave the last
  // ones unpainted.
  for (const palette::Theme& look : palette::kThemes) {
    theme.btnBgSprites.push_back(look.card);
    theme.sliderBgSprites.push_back(look.track);
    theme.sliderImgSprites.push_back(look.fill);
  }
  item.progressText = &kit::Label(row, "progress", "", palette::kBodySize, FontFace::SemiBold,
                                  palette::kText, TextAnchor::MiddleRight);
  // Right-aligned to the same edge as the bar, 28 in, with the text above the row's middle and the
  // bar below it.
  kit::Place(item.progressText->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-28, 14},
             {150, 30});

  // Locked: a lock over the price, in stars or in coins.
  GameObject& locked = kit::Child(row, "locked", {0, 0}, {170, 120});
  // Takes the same side of the row as the progress: 20 to 190 from the right edge, against 28 to
  // 178 for the bar and its text. The two are alternatives.
  kit::Place(locked, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {170, 120});
  item.lockedContainer = &locked;
  Text& lock = kit::IconLabel(locked, "lock", Icon::Lock, 40, palette::kMutedText);
  lock.rectTransform().anchoredPosition = {0, 22};
  item.lockImg = &lock.gameObject();
  auto price = [&](const char* name, Icon icon, Color color, Text** amount) {
    // Both price groups are placed at the same spot under the lock, so one at a time may show. The
    // helper returns the group and writes its amount text through the pointer.
    GameObject& group = kit::Child(locked, name, {0, -26}, {170, 36});
    Text& glyph = kit::IconLabel(group, "icon", icon, 28, color);
    glyph.rectTransform().anchoredPosition = {-30, 0};
    // "held / needed"
    *amount = &kit::Label(group, "amount", "", palette::kBodySize, FontFace::SemiBold, color,
                          TextAnchor::MiddleLeft);
    // The amount's left edge is fixed at -10, so longer figures run to the right and never into
    // the icon.
    kit::Place((*amount)->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-10, 0}, {110, 30});
    return &group;
  };
  item.starsLockedContainer =
      price("stars_locked", Icon::Star, palette::kStar, &item.starsUnlockAmountText);
  item.coinsLockedContainer =
      price("coins_locked", Icon::MonetizationOn, palette::kCoin, &item.coinsUnlockAmountText);
}

// Applied to the first container and, through the template, to its clone, so the two that take
// turns are laid out alike.
void SetUpListContainer(GameObject& container) {
  kit::Place(container, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  GridLayoutGroup& grid = container.AddComponent<GridLayoutGroup>();
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // One column makes the grid a plain list; with the spacing of 22, rows follow each other every
  // 172 units.
  grid.constraintCount = 1;
  grid.cellSize = {660, 150};
  grid.spacing = {0, 22};
  grid.padding = {0, 0, 14, 24};
  grid.childAlignment = TextAnchor::UpperCenter;
  // Sizes the container to its rows. It was placed with no height, and the scroll view needs the
  // real one to know how far to go.
  container.AddComponent<ContentSizeFitter>();
}

// Template for one level's button. It sets no size, since the level list's layout gives the cell.
// Number, icons and state colours go to LevelListItem, which picks among them when it is bound to
// a level.
void BuildLevelButton(GameObject& row) {
  RoundedRect& bg = row.AddComponent<RoundedRect>();
  bg.SetRadius(RoundedRect::kPill);
  bg.SetShadow(true);
  row.AddComponent<Button>();
  row.AddComponent<ButtonLook>().background = &bg;
  row.AddComponent<ButtonSound>("button");
  LevelListItem& item = row.AddComponent<LevelListItem>();
  // This listener just logs the press.
  row.GetComponent<Button>()->onClick.AddListener([&item] { item.LogThisBtnEvent(); });
  item.btnBg = &bg;
  // Despite their names these three are colours: the button is a drawn shape, and its state shows
  // in the fill.
  item.clearedBtnImg = palette::kSuccess;
  item.currBtnImg = palette::kPrimary;
  item.lockedBtnImg = palette::kLocked;
  item.levelNumberText = &kit::Label(row, "number", "", 34, FontFace::SemiBold);
  item.levelNumberText->rectTransform().StretchToParent();
  // Raised by 10 after stretching over the button, to leave room for the icon at -30.
  item.levelNumberText->rectTransform().anchoredPosition = {0, 10};
  auto icon = [&](const char* name, Icon glyph) {
    Text& label = kit::IconLabel(row, name, glyph, 26, palette::kText);
    // The four icons share one place, so the item must show no more than one of them.
    label.rectTransform().anchoredPosition = {0, -30};
    return &label.gameObject();
  };
  item.playIcon = icon("play", Icon::PlayArrow);
  item.completeIcon = icon("complete", Icon::Check);
  item.lockedIcon = icon("locked", Icon::Lock);
  item.brokenIcon = icon("broken", Icon::Warning);
}

}  // namespace

template <typename T>
T& ScreenObject(GameObject& screens, const char* name, const ScreenId& id) {
  // Common start of the main, bundle and level list screens: a full-size object, the screen
  // component, its id and both transitions. The game screen has its own builder, so Game sets the
  // id and transitions by hand.
  GameObject& object = screens.scene().CreateObject(name, &screens);
  object.rectTransform().StretchToParent();
  T& screen = object.AddComponent<T>();
  // Set after AddComponent, so code that runs during that call does not see the id yet.
  screen.id = id;
  Swipe(screen.showTransition);
  Swipe(screen.hideTransition);
  return screen;
}

MainScreen& Main(GameObject& screens) {
  MainScreen& screen = ScreenObject<MainScreen>(screens, "main_screen", screen_id::kMain);
  GameObject& root = screen.gameObject();
  // A square cut into pieces, the game's own motif.
  GameObject& motif = kit::Child(root, "motif", {0, 250}, {motif::kSide, motif::kSide});
  // Cut rectangles count from the motif's lower left corner, hence the zero anchors and pivot
  // below. Each tile is drawn smaller than its cut by kInset on all four sides, so two pieces that
  // share an edge stand 2 * kInset apart.
  for (const motif::Piece& p : motif::kPieces) {
    GameObject& tile = motif.scene().CreateObject("motif_piece", &motif);
    kit::Place(tile, {0, 0}, {0, 0}, {0, 0}, {p.cut.x + motif::kInset, p.cut.y + motif::kInset},
               {p.cut.width - 2 * motif::kInset, p.cut.height - 2 * motif::kInset});
    RoundedRect& shape = tile.AddComponent<RoundedRect>();
    shape.SetRadius(motif::kRadius);
    shape.SetColor(palette::kAccents[p.accent]);
    shape.SetShadow(true);
    shape.raycastTarget = false;
  }
  Text& title = kit::Label(root, "title", "Quorrel", 72, FontFace::SemiBold);
  title.rectTransform().anchoredPosition = {0, 50};
  title.rectTransform().sizeDelta = {600, 90};
  Text& subtitle = kit::Label(root, "subtitle", "Cut. Fit. Solve.", palette::kBodySize,
                              FontFace::Regular, palette::kMutedText);
  subtitle.rectTransform().anchoredPosition = {0, -8};
  subtitle.rectTransform().sizeDelta = {600, 30};
  Button& play = kit::PrimaryButton(root, "play_button", "Play", Icon::PlayArrow, {0, -160}, 360);
  screen.playButton = &play;
  // The manager is looked up at the press, so the screen can be built before there is one. The
  // same goes for the settings and leaderboard buttons.
  play.onClick.AddListener([] {
    if (ScreenManager::Exists()) ScreenManager::Instance()->Show(screen_id::kBundles);
  });
  screen.Focus().AddMain(play);
  // Holds the two round buttons, which cover -86 to -14 and 14 to 86, and is given to the screen
  // so that they can be moved or hidden as one.
  GameObject& row = kit::Child(root, "home_buttons", {0, -300}, {400, 80});
  screen.homeButtons = &row;
  Button& settings = kit::RoundButton(row, "settings_button", Icon::Settings, {-50, 0}, 72);
  settings.onClick.AddListener([] {
    if (PopupManager::Exists()) PopupManager::Instance()->Show(popup_id::kSettings);
  });
  Button& leaderboard = kit::RoundButton(row, "leaderboard_button", Icon::Leaderboard, {50, 0}, 72);
  leaderboard.onClick.AddListener([] {
    if (GameManager::Exists()) GameManager::Instance()->ShowLeaderBoard();
  });
  screen.leaderboardButton = &leaderboard;
  // Called last, when the parts it may rearrange exist; the motif is passed along because the
  // screen keeps no pointer to it here.
  FollowScreenShape(screen, motif);
  return screen;
}

// Builds the header with its arrows and name, then the list of packs. Two containers take turns as
// the list's content: the first is made here, the other from containerTemplate when the screen
// asks for it.
BundleScreen& Bundles(GameObject& screens) {
  BundleScreen& screen = ScreenObject<BundleScreen>(screens, "bundles_screen", screen_id::kBundles);
  GameObject& root = screen.gameObject();
  GameObject& header = root.scene().CreateObject("bundle_header", &root);
  // Hangs 6 below the top bar: its top edge is 116 from the top of the screen and its bottom edge
  // 212.
  kit::Place(header, {0, 1}, {1, 1}, {0.5f, 1}, {0, -kTopBarHeight - 6}, {0, 96});
  screen.leftBundleButton =
      &kit::RoundButton(header, "bundle_left_button", Icon::ChevronLeft, {-290, 0});
  screen.rightBundleButton =
      &kit::RoundButton(header, "bundle_right_button", Icon::ChevronRight, {290, 0});
  screen.bundleText =
      &kit::Label(header, "bundle_name", "", palette::kHeaderSize, FontFace::SemiBold);
  // The name covers -220 to 220, between the arrows centred at -290 and 290.
  screen.bundleText->rectTransform().sizeDelta = {440, 50};
  screen.bundleText->rectTransform().anchoredPosition = {0, 6};
  // The two header ornaments make one underline, a faint rule with a short accent on it: side by
  // side, two bars read as a page indicator that never moves (and counts two of three bundles).
  auto underline = [&](const char* name, Vector2 size) {
    // Both bars are centred on the same point. The accent is made second, so it lies on the rule.
    GameObject& bar = kit::Child(header, name, {0, -30}, size);
    Image& image = bar.AddComponent<Image>();
    image.raycastTarget = false;
    return &image;
  };
  screen.leftGroup = underline("left_group", {360, 2});
  screen.rightGroup = underline("right_group", {72, 4});
  // The helper leaves both bars uncoloured; the screen gets the two colours to paint them with.
  screen.disabledImg = palette::kOutline;
  screen.activeImg = palette::kPrimary;

  // Asks for no content object, since the containers below serve as content; the first one is
  // assigned by hand.
  screen.packListScrollRect = &ListView(root, "pack_list");
  // The two containers that take turns sit side by side in the view.
  GameObject& view = screen.packListScrollRect->gameObject();
  screen.containerTemplate =
      ObjectTemplate{"pack_list_container_clone", [](GameObject& container) {
                       SetUpListContainer(container);
                       // A clone may be made long after the screen was built, when the window has
                       // another shape, so it is laid out for the size at that moment.
                       LayOutPackContainer(container, Engine::CurrentScreenSize());
                     }};
  GameObject& first = view.scene().CreateObject("pack_list_container", &view);
  SetUpListContainer(first);
  screen.packListContainer = &first.rectTransform();
  screen.packListScrollRect->content = &first.rectTransform();
  // The key is what the bundle screen finds the row template by, so it must agree with the name
  // used there.
  screen.rowTemplates["pack_list_item"] = ObjectTemplate{"pack_row", BuildPackRow};
  // The keys start on the first pack card.
  screen.Focus().mainControl = [](const std::vector<Selectable*>& reachable) -> Selectable* {
    // Takes the first reachable control that belongs to a pack row and so passes over the header's
    // arrows. With no pack row in reach the answer is null.
    for (Selectable* control : reachable) {
      if (control->gameObject().GetComponentInParent<PackListItem>() != nullptr) return control;
    }
    return nullptr;
  };
  FollowScreenShape(screen);
  return screen;
}

// Builds the pack's name, a fixed hint and the scrolling grid of levels. The screen makes the
// buttons itself, from levelListItemTemplate and listLayout.
LevelListScreen& LevelList(GameObject& screens) {
  LevelListScreen& screen =
      ScreenObject<LevelListScreen>(screens, "levels_screen", screen_id::kPackLevels);
  GameObject& root = screen.gameObject();
  Text& name = kit::Label(root, "pack_name", "", palette::kCardTitleSize, FontFace::SemiBold,
                          palette::kText);
  // The name takes 132 to 172 below the top of the screen and the hint 172 to 198, so they follow
  // on without a gap.
  kit::Place(name.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -kTopBarHeight - 22}, {-80, 40});
  screen.packNameText = &name;
  Text& hint = kit::Label(root, "pack_hint", "Levels open one after another", palette::kCaptionSize,
                          FontFace::Regular, palette::kMutedText);
  kit::Place(hint.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -kTopBarHeight - 62}, {-80, 26});
  GameObject* content = nullptr;
  // ListView writes the content object it makes to `content`, which is therefore not null when it
  // is used below.
  ScrollRect& scroll = ListView(root, "level_list", &content);
  // Replaces the place ListView gave: this list reaches up to 1075, which makes it 1045 high and
  // not 1010.
  kit::Place(scroll.gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, kListBottom},
             {0, kLevelListTop - kListBottom});
  screen.levelListScrollRect = &scroll;
  screen.levelListContainer = &content->rectTransform();
  screen.levelListItemTemplate = ObjectTemplate{"level_button", BuildLevelButton};
  // Five cells of 108 with four gaps of 22 make a row 628 wide; rows follow every 134 units.
  screen.listLayout.columns = 5;
  screen.listLayout.cellSize = {108, 108};
  screen.listLayout.spacing = {22, 26};
  screen.listLayout.padding = {0, 0, 20, 30};
  // The keys start on the first level that can be played.
  screen.Focus().mainControl = [](const std::vector<Selectable*>& reachable) -> Selectable* {
    for (Selectable* control : reachable) {
      // The look is read when the keys ask, not at build time, so the start moves on as levels are
      // solved. Cleared, locked and broken levels are passed over; if none is playable the answer
      // is null.
      const LevelListItem* item = control->gameObject().GetComponentInParent<LevelListItem>();
      if (item != nullptr && item->look() == LevelListItem::Look::Playable) return control;
    }
    return nullptr;
  };
  FollowScreenShape(screen);
  return screen;
}

// The screen's inside is built elsewhere; this adds what ScreenObject gives the others, id and
// swipes, and ties the hint count to the game manager if there is one by now. A manager created
// later is not picked up here.
GameScreen& Game(GameObject& screens, const GameScreenSettings& board) {
  GameScreen& screen = BuildGameScreen(screens.scene(), screens, board);
  screen.id = screen_id::kGame;
  Swipe(screen.showTransition);
  Swipe(screen.hideTransition);
  if (GameManager::Exists()) screen.ShowHintsLeftFrom(*GameManager::Instance());
  return screen;
}

// Builds the back button, header and the two currency pills. It has to run before CoinFlightLayer,
// which takes the coin icon as the target of the flying coins.
TopBar& Bar(GameObject& canvas) {
  GameObject& bar = canvas.scene().CreateObject("top_bar", &canvas);
  kit::Place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBarHeight});
  TopBar& top = bar.AddComponent<TopBar>();
  Button& back = kit::RoundButton(bar, "back_button", Icon::ArrowBack, {0, 0});
  // The button covers 30 to 94 from the left edge.
  kit::Place(back.gameObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {62, 0}, {64, 64});
  back.onClick.AddListener([] {
    if (ScreenManager::Exists()) ScreenManager::Instance()->Back();
  });
  // Reuses a group the round button may already carry and adds one just when there is none, so the
  // alpha set below works on the button's single group.
  top.backButton = back.gameObject().GetComponent<CanvasGroup>();
  if (top.backButton == nullptr) top.backButton = &back.gameObject().AddComponent<CanvasGroup>();
  top.headerText = &kit::Label(bar, "header", "", palette::kHeaderSize, FontFace::SemiBold);
  top.headerText->rectTransform().sizeDelta = {330, 50};
  // Set 40 left of the middle, because the pills take more room on the right than the back button
  // does on the left.
  top.headerText->rectTransform().anchoredPosition = {-40, 0};
  const kit::CurrencyPillParts stars =
      kit::CurrencyPill(bar, "stars_pill", "stars", Icon::Star, palette::kStar, {0, 0}, 96);
  // The stars pill covers 134 to 230 from the right edge and the coins pill 18 to 126, with 8
  // between. Widening the coins pill means moving the stars pill too.
  kit::Place(stars.root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-134, 0}, {96, 44});
  top.starsAmount = &stars.amount;
  const kit::CurrencyPillParts coins = kit::CurrencyPill(
      bar, "coins_pill", "coins", Icon::MonetizationOn, palette::kCoin, {0, 0}, 108, true);
  kit::Place(coins.root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-18, 0}, {108, 44});
  top.coinIcon = &coins.icon;
  // Awake ran before the button existed: hide it now, as the bar does on creation.
  top.backButton->alpha = 0;
  return top;
}

}  // namespace quorrel::build
