#include "ui/wide_screens.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/grid_layout_group.h"
#include "ui/bundle_screen.h"
#include "ui/level_list_screen.h"
#include "ui/screen_shape.h"

namespace quorrel {

namespace {

constexpr int kPortraitLevelColumns = 5;
constexpr int kMostLevelColumns = 10;
constexpr int kMostPackColumns = 2;
// Kept free at either side of a wide list.
constexpr float kWideListMargin = 80;
constexpr float kPackCardWidth = 660;
constexpr float kPackSpacing = 28;

int ColumnsThatFit(Vector2 screen, float cellWidth, float spacing) {
  const float width = screen.x - 2 * kWideListMargin + spacing;
  return static_cast<int>(std::floor(width / (cellWidth + spacing)));
}

}  // namespace

int LevelListColumns(Vector2 screen, float cellWidth, float spacing) {
  if (!IsWide(screen)) return kPortraitLevelColumns;
  return std::clamp(ColumnsThatFit(screen, cellWidth, spacing), kPortraitLevelColumns,
                    kMostLevelColumns);
}

int PackListColumns(Vector2 screen, float cardWidth, float spacing) {
  if (!IsWide(screen)) return 1;
  return std::clamp(ColumnsThatFit(screen, cardWidth, spacing), 1, kMostPackColumns);
}

void FollowScreenShape(LevelListScreen& screen) {
  screen.gameObject().AddComponent<ScreenShape>().Follow([&screen](Vector2 shape) {
    const int columns =
        LevelListColumns(shape, screen.listLayout.cellSize.x, screen.listLayout.spacing.x);
    screen.listLayout.columns = columns;
    if (screen.levelListHandler) screen.levelListHandler->SetColumns(columns);
  });
}

void LayOutPackContainer(GameObject& container, Vector2 screen) {
  GridLayoutGroup* grid = container.GetComponent<GridLayoutGroup>();
  if (grid == nullptr) return;
  grid->constraintCount = PackListColumns(screen, kPackCardWidth, kPackSpacing);
  grid->spacing.x = kPackSpacing;
}

void FollowScreenShape(BundleScreen& screen) {
  screen.gameObject().AddComponent<ScreenShape>().Follow([&screen](Vector2 shape) {
    for (RectTransform* container : {screen.packListContainer, screen.packListContainerClone}) {
      if (container != nullptr) LayOutPackContainer(container->gameObject(), shape);
    }
  });
}

}  // namespace quorrel
