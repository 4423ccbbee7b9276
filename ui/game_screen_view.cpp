/*
 * Builds the game screen from the values of the board's JSON section. The settings are read over
 * their defaults, then the objects are created under one root, and their pointers are handed to
 * GameArea and GameScreen before the screen is initialised. Where building puts the buttons is
 * only a start: their horizontal places are recorded, and a callback on ScreenShape lays out the
 * play area and the buttons for the shape it is given. That callback outlives the building
 * function and works through raw pointers, so the objects it names must live as long as the root.
 */
#include "ui/game_screen_view.h"

#include <cmath>

#include "board/board_feedback.h"
#include "board/game_area.h"
#include "board/piece_template.h"
#include "engine/scene.h"
#include "engine/ui/badge.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "ui/game_screen.h"
#include "ui/game_screen_layout.h"
#include "ui/screen_shape.h"
#include "ui/ui_kit.h"
#include "widgets/toast.h"

namespace quorrel {

namespace {

// The game screen's colours and measures, at the 720 x 1280 reference.
const Color kBoardSurface = Color::FromHex("#242A3D");
const Color kTraySurface = Color::FromHex("#1E2436");
const Color kGridLine = Color::FromHex("#3A4260");
const Color kRaised = Color::FromHex("#2E3550");
const Color kPrimary = Color::FromHex("#6C8CFF");
const Color kBadge = Color::FromHex("#FFD24A");
const Color kBadgeText = Color::FromHex("#161A26");
// Default values, the same ones the layout callback at the end gets from GameScreenMeasures{}. A
// measure changed only here would move the notice and the first button places but not the layout.
const GameScreenMeasures kMeasures;
constexpr float kButtonHeight = 88;
constexpr float kButtonWidth = 220;
constexpr float kGridLineWidth = 2;

GameObject& Child(Scene& scene, const std::string& name, GameObject& parent) {
  return scene.CreateObject(name, &parent);
}

// Anchored to the bottom centre of its parent, its centre at `centre` from there.
void PlaceBottom(RectTransform& t, Vector2 centre, Vector2 size) {
  // Both anchors are one point, so sizeDelta is the object's full size and does not grow with the
  // parent.
  t.anchorMin = {0.5f, 0};
  t.anchorMax = {0.5f, 0};
  t.sizeDelta = size;
  t.anchoredPosition = centre;
}

Button& MakeButton(Scene& /*scene*/, GameObject& parent, const std::string& name,
                   const std::string& text, Icon icon, float x, Color colour) {
  Button& button = kit::PrimaryButton(parent, name, text, icon, {0, 0}, kButtonWidth, colour);
  // Replaces the {0, 0} place given above. The centre is at 100 + 150 / 2 = 175 from the bottom,
  // so a button 88 high covers 131 to 219, inside the band from 100 to 250.
  PlaceBottom(button.rectTransform(), {x, kMeasures.bannerSpace + kMeasures.buttonsBand / 2},
              {kButtonWidth, kButtonHeight});
  return button;
}

// Pictures that fail to load are skipped, so the result can be shorter than `paths` and its
// indices need not match. It is empty when there is no UI system or it has no texture store.
std::vector<TextureHandle> LoadPictures(const std::vector<std::string>& paths) {
  std::vector<TextureHandle> textures;
  UISystem* ui = UISystem::TryGet();
  if (ui == nullptr || ui->textures() == nullptr) return textures;
  for (const std::string& path : paths) {
    if (TextureHandle t = ui->textures()->LoadTexture(path)) textures.push_back(t);
  }
  return textures;
}

// Zero passes too, in spite of the name. A negative, infinite or NaN value, or a node that is not
// a number, gives the fallback.
float Positive(const JsonNode& node, float fallback) {
  const float v = node.AsFloat();
  return node.IsNumber() && std::isfinite(v) && v >= 0 ? v : fallback;
}

}  // namespace

GameScreenSettings ReadGameScreenSettings(const JsonNode& board) {
  GameScreenSettings settings;
  if (board.HasMember("pictures")) {
    std::vector<std::string> pictures;
    for (const JsonNode& p : board["pictures"].Elements()) {
      if (!p.AsText().empty()) pictures.push_back(p.AsText());
    }
    // A list with no usable text in it keeps the default pictures, so the board is not left
    // without paths to load.
    if (!pictures.empty()) settings.pictures = std::move(pictures);
  }
  settings.ghostAlpha = Positive(board["ghost_alpha"], settings.ghostAlpha);
  settings.hintMinAlpha = Positive(board["hint_min_alpha"], settings.hintMinAlpha);
  settings.hintMaxAlpha = Positive(board["hint_max_alpha"], settings.hintMaxAlpha);
  settings.hintDuration = Positive(board["hint_duration"], settings.hintDuration);
  const float inRow =
      Positive(board["polygons_in_row"], static_cast<float>(settings.polygonsInRow));
  // The range is checked while the value is still a float, so the cast cannot overflow. The
  // fraction is cut off: 6.8 gives 6, while 0.5 and 20.5 are out of range and keep the default.
  if (inRow >= 1 && inRow <= 20) settings.polygonsInRow = static_cast<int>(inRow);
  return settings;
}

GameScreen& BuildGameScreen(Scene& scene, GameObject& parent, const GameScreenSettings& settings) {
  GameObject& root = Child(scene, "game", parent);
  root.rectTransform().StretchToParent();

  // The play area, placed for the screen's shape below (ui/game_screen_layout.h).
  GameObject& areaObject = Child(scene, "game_area", root);

  GameObject& board = Child(scene, "board", areaObject);
  board.AddComponent<Image>().SetColor(kBoardSurface);
  GameObject& tray = Child(scene, "tray", areaObject);
  tray.AddComponent<Image>().SetColor(kTraySurface);
  GridLayoutGroup& slots = tray.AddComponent<GridLayoutGroup>();
  slots.spacing = {8, 8};
  slots.padding = {12, 12, 12, 12};
  slots.childAlignment = TextAnchor::MiddleCenter;

  // GameArea gets its containers as pointers, so the board and the tray have to be created first.
  GameAreaSettings boardSettings;
  boardSettings.polygonImageTemplate = MakePolygonImageTemplate();
  boardSettings.boardContainer = &board.rectTransform();
  boardSettings.polygonContainer = &tray.rectTransform();
  boardSettings.spaceBetweenContainers = kMeasures.spaceBetween;
  boardSettings.gridLineColor = kGridLine;
  boardSettings.gridLineThickness = kGridLineWidth;
  boardSettings.polygonsInRow = settings.polygonsInRow;
  boardSettings.polygonGhostAlpha = settings.ghostAlpha;
  boardSettings.polygonTextures = LoadPictures(settings.pictures);
  boardSettings.hintMinAlpha = settings.hintMinAlpha;
  boardSettings.hintMaxAlpha = settings.hintMaxAlpha;
  boardSettings.hintAnimDuration = settings.hintDuration;
  // Ease in and out, so the pulse breathes rather than bounces between its ends.
  boardSettings.hintAnimCurve = [](float p) { return p * p * (3 - 2 * p); };
  // The settings are moved into the component; read nothing from boardSettings after this.
  GameArea& gameArea = areaObject.AddComponent<GameArea>(std::move(boardSettings));
  areaObject.AddComponent<BoardFeedback>();

  GameScreen& screen = root.AddComponent<GameScreen>();
  screen.gameArea = &gameArea;
  // Reset and Hint stand at -126 and 126 (220 / 2 + 16), which leaves 32 units between the two
  // buttons.
  screen.resetButton = &MakeButton(scene, root, "reset_button", "Reset", Icon::Refresh,
                                   -(kButtonWidth / 2 + 16), kRaised);
  Button& hint = MakeButton(scene, root, "hint_button", "Hint", Icon::Lightbulb,
                            kButtonWidth / 2 + 16, kPrimary);
  screen.hintButton = &hint;
  // Undo takes its place from Reset, so Reset must already be built and positioned.
  screen.undoButton = &AddUndoButton(*screen.resetButton);
  hint.repressGuardSeconds = kSpendingButtonGuardSeconds;  // one hint per press
  GameObject& badge = Child(scene, "hints_left", hint.gameObject());
  RectTransform& b = badge.rectTransform();
  // Pinned to the hint button's top right corner. The centre is 8 units in from both edges, so
  // half of the 44 unit badge, 22, reaches 14 units past them.
  b.anchorMin = {1, 1};
  b.anchorMax = {1, 1};
  b.sizeDelta = {44, 44};
  b.anchoredPosition = {-8, -8};
  // A round badge in the star colour with the count.
  Badge& pill = Badge::Create(badge, 44, kBadge, kBadgeText);
  pill.pill()->SetShadow(true);
  pill.SetText("0");
  screen.hintsLeftText = pill.label();
  // Over the foot of the play area, above the buttons' band in the tall layout.
  GameObject& notice = Child(scene, "game_notice", root);
  // The centre is at 100 + 150 + 36 = 286; with a height of 60 the notice starts at 256, 6 units
  // above the buttons' band.
  PlaceBottom(notice.rectTransform(), {0, kMeasures.bannerSpace + kMeasures.buttonsBand + 36},
              {600, 60});
  screen.notice = &Toast::Create(notice, kRaised, palette::kText, palette::kBodySize);
  // Called once the board, buttons, badge text and notice are all assigned, so that initialising
  // finds them in place.
  screen.Initialize();

  GameScreenParts parts;
  parts.area = &areaObject.rectTransform();
  parts.gameArea = &gameArea;
  // The x places are taken once, before any layout is asked for, so each later layout starts from
  // the built places and not from what an earlier one left.
  for (Button* control : {screen.undoButton, screen.resetButton, screen.hintButton}) {
    parts.controls.push_back(
        {&control->rectTransform(), control->rectTransform().anchoredPosition.x});
  }
  // `parts` is captured by value because the local ends with this function; `screen` may be a
  // reference because it is a component of the same root as the ScreenShape.
  root.AddComponent<ScreenShape>().Follow([parts, &screen](Vector2 shape) {
    LayOutGameScreen(parts, GameScreenMeasures{}, shape);
    // A level on the board is set up again in the new layout, as it stands.
    if (screen.gameArea != nullptr && screen.gameArea->shownLevelData() != nullptr)
      screen.SetupGameArea();
  });
  return screen;
}

}  // namespace quorrel
