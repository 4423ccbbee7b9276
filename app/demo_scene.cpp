#include "app/demo_scene.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel {

namespace {

constexpr Color kBackground{0.11f, 0.13f, 0.18f, 1};
constexpr Color kBoardColor{0.18f, 0.21f, 0.28f, 1};
constexpr Color kTextColor{0.96f, 0.94f, 0.90f, 1};
// Only this many level files are read when looking for a level to show.
constexpr std::size_t kLevelsLooked = 24;

// Escape quits the demo, as the back key leaves the game from its first screen.
class DemoControls : public Behaviour {
 public:
  void Update() override {
    if (Engine* engine = Engine::TryGet(); engine != nullptr && engine->input().GetBackKeyDown()) engine->Quit();
  }
};

std::string PickLevelText() {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code ec;
  const fs::path folder = fs::path(resources::ContentFolder()) / "levels";
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json") found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  std::string best;
  std::size_t bestPieces = 0;
  for (std::size_t i = 0; i < found.size() && i < kLevelsLooked; ++i) {
    const std::string relative = fs::relative(found[i], resources::ContentFolder(), ec).string();
    auto text = resources::ReadText(relative);
    if (!text) continue;
    LevelData level(MakeTextResource(relative, *text), "demo", 0);
    if (level.IsPlayable() && level.PolygonDatas().size() > bestPieces) {
      bestPieces = level.PolygonDatas().size();
      best = std::move(*text);
    }
  }
  return best.empty() ? BuiltInDemoLevel() : best;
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
      MakeTextResource("demo level", settings.levelText.empty() ? PickLevelText() : settings.levelText), "demo", 0);
  if (!level->IsPlayable()) {
    log::Error(Format("[Demo] The level cannot be shown: {0}", level->ParseError()));
  }

  AddLabel(scene, canvas, "Title", "Quorrel", 72, 1150);
  AddLabel(scene, canvas, "Label", "Demo scene", 36, 1040);

  GameObject& board = AddObject(scene, "Board", &canvas);
  board.rectTransform().anchorMin = {0, 0};
  board.rectTransform().anchorMax = {0, 0};
  board.rectTransform().anchoredPosition = {DemoLayout::kBoardCentreX, DemoLayout::kBoardCentreY};
  board.rectTransform().sizeDelta = {DemoLayout::kBoardSize, DemoLayout::kBoardSize};
  board.AddComponent<Image>().SetColor(kBoardColor);

  AddLabel(scene, canvas, "Info",
           Format("{0} × {0} board, {1} pieces", level->GridSize(), level->PolygonDatas().size()), 28, 220);
}

}  // namespace quorrel
