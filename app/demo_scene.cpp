#include "app/demo_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/grid_image.h"
#include "board/polygon_image.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {

constexpr Color kBackground{0.11f, 0.13f, 0.18f, 1};
constexpr Color kBoardColor{0.18f, 0.21f, 0.28f, 1};
constexpr Color kTextColor{0.96f, 0.94f, 0.90f, 1};
constexpr Color kGridColor{0.98f, 0.96f, 0.90f, 1};
constexpr float kHintAlphaLow = 0.15f;
constexpr float kHintAlphaHigh = 0.85f;
constexpr float kHintPulseSeconds = 0.8f;
constexpr float kLabelSwapSeconds = 2.5f;
constexpr float kLabelFadeSeconds = 0.5f;  // each way
constexpr const char* kLevelsIndex = "levels/packs.json";
constexpr std::size_t kFewestPieces = 8;
constexpr std::size_t kMostPieces = 12;

// Keeps the level record alive as long as the scene: the piece images point into it.
class DemoLevelHolder : public Component {
 public:
  explicit DemoLevelHolder(std::shared_ptr<LevelData> level) : level_(std::move(level)) {}

 private:
  std::shared_ptr<LevelData> level_;
};

// Escape quits the demo, as the back key leaves the game from its first screen.
class DemoControls : public Behaviour {
 public:
  void Update() override {
    if (Engine* engine = Engine::TryGet(); engine != nullptr && engine->input().GetBackKeyDown())
      engine->Quit();
  }
};

// Swaps the label between a few texts every few seconds, fading it out and back in.
class DemoLabelSwap : public Behaviour {
 public:
  DemoLabelSwap(Text& label, std::vector<std::string> texts)
      : label_(&label), texts_(std::move(texts)) {}
  void Start() override {
    Invoke([this] { Swap(); }, kLabelSwapSeconds);
  }

 private:
  void Swap() {
    next_ = (next_ + 1) % texts_.size();
    UIAnimation::SwapText(*label_, texts_[next_], kLabelFadeSeconds);
    Invoke([this] { Swap(); }, kLabelSwapSeconds);
  }

  Text* label_;
  std::vector<std::string> texts_;
  std::size_t next_ = 0;
};

// The hint copy's opacity runs up and back down for as long as the scene lives.
void PulseHint(Graphic& hint) {
  Color low = hint.color();
  low.a = kHintAlphaLow;
  Color high = low;
  high.a = kHintAlphaHigh;
  UIAnimation& pulse = UIAnimation::Color(hint, low, high, kHintPulseSeconds);
  pulse.loopType = UIAnimation::LoopType::Reverse;
  pulse.startOnFirstFrame = true;  // no frame at the copy's full tint before the pulse begins
  pulse.Play();
}

struct PickedLevel {
  std::string text;
  std::size_t pieces = 0;
};

PickedLevel ReadLevel(const std::string& relative) {
  auto text = resources::ReadText(relative);
  if (!text) return {};
  LevelData level(MakeTextResource(relative, *text), "demo", 0);
  if (!level.IsPlayable()) return {};
  return {std::move(*text), level.PolygonDatas().size()};
}

// How far a piece count is from the range the demo wants.
std::size_t Distance(std::size_t pieces) {
  if (pieces < kFewestPieces) return kFewestPieces - pieces;
  return pieces > kMostPieces ? pieces - kMostPieces : 0;
}

// The first level of the shipped packs with a board worth looking at: enough pieces to show the
// drawing, not so many that they are hard to tell apart; failing that, the nearest to that. Only
// the first file of each pack is read.
std::string PickLevelText() {
  const auto index = resources::ReadText(kLevelsIndex);
  if (!index) return BuiltInDemoLevel();
  const JsonParseResult parsed = ParseJson(*index);
  PickedLevel best;
  for (const JsonNode& pack : parsed.root["packs"].Elements()) {
    const JsonNode& names = pack["files"];
    if (names.Count() == 0) continue;
    const std::string folder = pack["folder"].AsText();
    const std::string name = names[std::size_t{0}].AsText();
    PickedLevel level = ReadLevel(folder.empty() ? name : folder + "/" + name);
    if (level.pieces == 0) continue;
    if (best.pieces == 0 || Distance(level.pieces) < Distance(best.pieces)) best = std::move(level);
    if (Distance(best.pieces) == 0) break;
  }
  return best.pieces > 0 ? std::move(best.text) : BuiltInDemoLevel();
}

GameObject& AddObject(Scene& scene, const std::string& name, GameObject* parent) {
  return scene.CreateObject(name, parent);
}

Text& AddLabel(Scene& scene, GameObject& parent, const std::string& name, const std::string& text,
               float fontSize, float y) {
  GameObject& object = AddObject(scene, name, &parent);
  RectTransform& rect = object.rectTransform();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 0};
  rect.sizeDelta = {-40, fontSize * 1.4f};
  rect.anchoredPosition = {0, y};
  Text& label = object.AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.SetColor(kTextColor);
  label.raycastTarget = false;
  return label;
}

PolygonImage& AddPiece(Scene& scene, GameObject& board, const PolygonData& piece,
                       TextureHandle picture, float cell, const std::string& name) {
  GameObject& object = AddObject(scene, name, &board);
  RectTransform& rect = object.rectTransform();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  const Rect& bounds = piece.gridBounds;
  rect.anchoredPosition = {(bounds.x + bounds.width / 2) * cell,
                           (bounds.y + bounds.height / 2) * cell};
  PolygonImage& image = object.AddComponent<PolygonImage>();
  image.raycastTarget = false;
  image.SetTexture(picture);
  image.Setup(&piece, cell, DemoLayout::kBoardSize);
  return image;
}

// The first piece waits in the tray below the caption, shrunk to fit its slot; the
// board shows the hole it leaves and the hint over it.
void PutInTray(RectTransform& rect, const PolygonData& piece, float cell) {
  const float side = std::max(piece.gridBounds.width, piece.gridBounds.height) * cell;
  const float scale = side > 0 ? std::min(1.0f, DemoLayout::kTraySlot / side) : 1.0f;
  rect.localScale = {scale, scale};
  const float boardLeft = DemoLayout::kBoardCentreX - DemoLayout::kBoardSize / 2;
  const float boardBottom = DemoLayout::kBoardCentreY - DemoLayout::kBoardSize / 2;
  rect.anchoredPosition = {DemoLayout::kTrayCentreX - boardLeft, DemoLayout::kTrayCentreY - boardBottom};
}

}  // namespace

const std::string& BuiltInDemoLevel() {
  static const std::string level =
      R"({"timestamp":0,"grid_size":4,"polygons":[)"
      R"({"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
      R"({"bounds":[2,0,2,1],"triangle_points":[0,0,0,1,2,1,0,0,2,1,2,0]},)"
      R"({"bounds":[2,1,2,2],"triangle_points":[0,0,0,2,2,2]},)"
      R"({"bounds":[2,1,2,2],"triangle_points":[0,0,2,2,2,0]},)"
      R"({"bounds":[0,2,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
      R"({"bounds":[2,3,2,1],"triangle_points":[0,0,0,1,2,1,0,0,2,1,2,0]}]})";
  return level;
}

void BuildDemoScene(Scene& scene, const DemoSceneSettings& settings) {
  GameObject& canvas = AddObject(scene, "Canvas", nullptr);
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<DemoControls>();

  GameObject& background = AddObject(scene, "Background", &canvas);
  background.rectTransform().StretchToParent();
  background.AddComponent<Image>().SetColor(kBackground);

  auto level = std::make_shared<LevelData>(
      MakeTextResource("demo level",
                       settings.levelText.empty() ? PickLevelText() : settings.levelText),
      "demo", 0);
  if (!level->IsPlayable()) {
    log::Error(Format("[Demo] The level cannot be shown: {0}", level->ParseError()));
  }

  AddLabel(scene, canvas, "Title", "Quorrel", 72, 1150);
  Text& label = AddLabel(scene, canvas, "Label", "Demo scene", 36, 1040);
  label.gameObject().AddComponent<DemoLabelSwap>(
      label, std::vector<std::string>{"Demo scene", "Drag the pieces onto the board",
                                      "Pieces snap to whole cells"});

  GameObject& board = AddObject(scene, "Board", &canvas);
  board.rectTransform().anchorMin = {0, 0};
  board.rectTransform().anchorMax = {0, 0};
  board.rectTransform().anchoredPosition = {DemoLayout::kBoardCentreX, DemoLayout::kBoardCentreY};
  board.rectTransform().sizeDelta = {DemoLayout::kBoardSize, DemoLayout::kBoardSize};
  board.AddComponent<Image>().SetColor(kBoardColor);

  if (level->IsPlayable()) {
    TextureHandle picture;
    if (UISystem* ui = UISystem::TryGet(); ui != nullptr && ui->textures() != nullptr) {
      picture = ui->textures()->LoadTexture(settings.picture);
    }
    const float cell = DemoLayout::kBoardSize / static_cast<float>(level->GridSize());
    const std::vector<PolygonData>& pieces = level->PolygonDatas();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      PolygonImage& piece =
          AddPiece(scene, board, pieces[i], picture, cell, Format("Piece {0}", i));
      piece.rectTransform().localScale = {DemoLayout::kPieceGap, DemoLayout::kPieceGap};
      if (i == 0) PutInTray(piece.rectTransform(), pieces[i], cell);
    }
    // The hint: a pulsing copy of the piece still in the tray, where it belongs on the board.
    PolygonImage& hint = AddPiece(scene, board, pieces.front(), picture, cell, "Hint");
    hint.SetColor(Color{1, 0.85f, 0.45f, kHintAlphaHigh});
    PulseHint(hint);
    // The grid lines over everything on the board.
    GameObject& gridObject = AddObject(scene, "Grid", &board);
    gridObject.rectTransform().StretchToParent();
    GridImage& grid = gridObject.AddComponent<GridImage>();
    grid.GridSize(level->GridSize());
    grid.Thickness(DemoLayout::kGridThickness);
    grid.SetColor(kGridColor);
  }
  // The scene owns the level record: the pieces point into it.
  board.AddComponent<DemoLevelHolder>(level);

  AddLabel(scene, canvas, "Info",
           Format("{0} × {0} board, {1} pieces", level->GridSize(), level->PolygonDatas().size()),
           28, 220);
}

}  // namespace quorrel
