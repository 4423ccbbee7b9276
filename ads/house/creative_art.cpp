#include "ads/house/creative_art.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "ads/house/rounded_panel.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/shadow.h"
#include "engine/ui/ui_system.h"
#include "game/game_context.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel {

namespace {

constexpr Color kBoard{0x12 / 255.0f, 0x15 / 255.0f, 0x1F / 255.0f,
                       1};          // shows as the outline between pieces
constexpr float kInset = 0.06f;     // of the side, around the board
constexpr float kPieceGap = 0.96f;  // each piece drawn a little smaller about its centre
constexpr float kLiftScale = 1.04f;
constexpr float kLiftDegrees = 4;
constexpr float kLiftShare = 0.3f;            // how far up and right it lifts, of its shorter side
constexpr float kLargestLiftedShare = 0.25f;  // of the board's area, for the piece's bounds
constexpr float kSmallestLiftingSide = 200;   // a thumbnail shows the board whole

// Keeps the level alive as long as the art: the piece images point into its records.
class CreativeLevel : public Component {
 public:
  explicit CreativeLevel(std::shared_ptr<LevelData> held) : level(std::move(held)) {}
  std::shared_ptr<LevelData> level;
};

TextureHandle LoadPicture(const std::string& path) {
  UISystem* ui = UISystem::TryGet();
  return ui != nullptr && ui->textures() != nullptr ? ui->textures()->LoadTexture(path)
                                                    : TextureHandle{};
}

std::shared_ptr<LevelData> ReadLevel(const std::string& contentFolder, const std::string& path) {
  if (path.empty()) return nullptr;
  Result<std::string> text = resources::ReadText(contentFolder, path);
  if (!text) return nullptr;
  auto level =
      std::make_shared<LevelData>(MakeTextResource(path, std::move(text).value()), "house_ad", 0);
  return level->IsPlayable() ? level : nullptr;
}

// The piece that lifts: the one whose bounds come nearest an eighth of the board, so it reads
// as a piece (not a sliver) and the hole it leaves shows. A level of a few large pieces lifts
// none: any of them lifted would cover half the picture with a second copy of it.
std::optional<std::size_t> LiftedPiece(const std::vector<PolygonData>& pieces, int gridSize) {
  const float board = static_cast<float>(gridSize) * static_cast<float>(gridSize);
  std::optional<std::size_t> best;
  float bestDistance = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& r = pieces[i].gridBounds;
    const float area = r.width * r.height;
    if (area > kLargestLiftedShare * board) continue;
    const float distance = std::abs(area - board / 8);
    if (!best || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

void BuildCreativeArt(GameObject& area, const std::string& levelPath,
                      const std::string& picturePath, float radius) {
  const TextureHandle picture = LoadPicture(picturePath);
  const GameContext* context = GameContext::Of(area);
  const std::shared_ptr<LevelData> level = ReadLevel(
      context != nullptr ? context->ContentFolder() : resources::ContentFolder(), levelPath);
  auto& backing = area.AddComponent<RoundedPanel>();
  backing.radius = radius;
  backing.raycastTarget = false;
  if (!level) {
    backing.texture = picture;
    return;
  }
  backing.SetColor(kBoard);
  area.AddComponent<CreativeLevel>(level);
  area.AddComponent<RectMask2D>();  // a large lifted piece stays inside the picture

  const float side = area.rectTransform().sizeDelta.x;
  const float boardSide = side * (1 - 2 * kInset);
  GameObject& board = area.scene().CreateObject("art_board", &area);
  board.rectTransform().sizeDelta = {boardSide, boardSide};
  const float cell = boardSide / static_cast<float>(level->GridSize());
  const std::vector<PolygonData>& pieces = level->PolygonDatas();
  const std::optional<std::size_t> chosen =
      side >= kSmallestLiftingSide ? LiftedPiece(pieces, level->GridSize()) : std::nullopt;
  const std::size_t lifted = chosen.value_or(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    GameObject& o = area.scene().CreateObject("art_piece", &board);
    RectTransform& t = o.rectTransform();
    t.anchorMin = {0, 0};
    t.anchorMax = {0, 0};
    const Rect& b = pieces[i].gridBounds;
    t.anchoredPosition = {(b.x + b.width / 2) * cell, (b.y + b.height / 2) * cell};
    t.localScale = {kPieceGap, kPieceGap};
    auto& image = o.AddComponent<PolygonImage>();
    image.raycastTarget = false;
    image.SetTexture(picture);
    image.Setup(&pieces[i], cell, boardSide);
    if (i == lifted) image.SetColor({0.35f, 0.38f, 0.48f, 1});  // the hole it leaves, dimmed
  }
  if (!chosen) return;
  // Drawn last, above the board, moved by a share of its own size so the hole shows beside it.
  const Rect& b = pieces[lifted].gridBounds;
  const float shift = kLiftShare * std::min(b.width, b.height) * cell;
  GameObject& lift = area.scene().CreateObject("art_lifted_piece", &board);
  RectTransform& t = lift.rectTransform();
  t.anchorMin = {0, 0};
  t.anchorMax = {0, 0};
  t.anchoredPosition = {(b.x + b.width / 2) * cell + shift, (b.y + b.height / 2) * cell + shift};
  t.localScale = {kLiftScale, kLiftScale};
  t.localRotation = kLiftDegrees;
  auto& copy = lift.AddComponent<PolygonImage>();
  copy.raycastTarget = false;
  copy.SetTexture(picture);
  copy.Setup(&pieces[lifted], cell, boardSide);
  auto& shadow = lift.AddComponent<Shadow>();
  shadow.SetEffectColor({0, 0, 0, 0.35f});
  shadow.SetEffectDistance({0, -8});
}

}  // namespace quorrel
