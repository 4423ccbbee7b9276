/*
 * Chooses column counts and positions from the shape of the screen. Each FollowScreenShape adds a
 * ScreenShape to the screen's own object and gives it a callback that lays the screen out again.
 * The two lists turn the available width into a clamped column count, while the home screen leaves
 * the work to HomeColumns, which moves the children and remembers their portrait places so that it
 * can put them back.
 */
#include "ui/wide_screens.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/game_object.h"
#include "engine/ui/grid_layout_group.h"
#include "ui/bundle_screen.h"
#include "ui/level_list_screen.h"
#include "ui/main_screen.h"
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

// Wide: the motif's centre and scale, and how far the rest moves right, from the screen's centre.
constexpr Vector2 kWideMotifCentre{-330, -140};
constexpr float kWideMotifScale = 1.7f;
constexpr float kWideColumnShift = 260;

// Places the home screen's children for the shape, and again whenever the screen gains one
// (the Continue button and the promotion card are added after the screen is built).
class HomeColumns : public Behaviour {
 public:
  // Only compared by address to pick out the one child that is enlarged instead of shifted.
  GameObject* motif = nullptr;

  // Works from the remembered portrait places, never from already shifted ones, so repeated calls
  // do not add up: a child at x 0 goes to 260, and a second wide call gives 260 again, not 520.
  // The map is rebuilt from the present children and swapped in at the end, which drops entries of
  // children that have left.
  void Apply(Vector2 screen) {
    wide_ = IsWide(screen);
    GameObject& root = gameObject();
    children_ = root.childCount();
    std::map<const GameObject*, Placed> placed;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      GameObject& child = root.GetChild(i);
      RectTransform& t = child.rectTransform();
      // Where the portrait layout put it: as found the first time, before this moved it.
      const auto known = portrait_.find(&child);
      const Placed p =
          known != portrait_.end() ? known->second : Placed{t.anchoredPosition, t.localScale};
      placed.emplace(&child, p);
      if (!wide_) {
        t.anchoredPosition = p.position;
        t.localScale = p.scale;
      } else if (&child == motif) {
        t.anchoredPosition = kWideMotifCentre;
        t.localScale = p.scale * kWideMotifScale;
      } else {
        t.anchoredPosition = p.position + Vector2(kWideColumnShift, 0);
      }
    }
    portrait_.swap(placed);
  }
  void Update() override {
    // Apply uses the size only to ask whether it is wide, so a token shape of the current kind is
    // enough here.
    if (gameObject().childCount() != children_) Apply(wide_ ? Vector2{2, 1} : Vector2{1, 2});
  }

 private:
  struct Placed {
    Vector2 position;
    Vector2 scale;
  };
  std::map<const GameObject*, Placed> portrait_;
  std::size_t children_ = 0;
  bool wide_ = false;
};

// n columns take n cells and n - 1 gaps; adding one spacing to the width lets it be divided by
// cell plus spacing. For pack cards on a screen 1600 wide, (1600 - 160 + 28) / 688 is 2.13, so 2
// fit. A narrow screen can give 0 or less, so callers clamp the result.
int ColumnsThatFit(Vector2 screen, float cellWidth, float spacing) {
  const float width = screen.x - 2 * kWideListMargin + spacing;
  return static_cast<int>(std::floor(width / (cellWidth + spacing)));
}

}  // namespace

int LevelListColumns(Vector2 screen, float cellWidth, float spacing) {
  if (!IsWide(screen)) return kPortraitLevelColumns;
  // The portrait count is also the lower limit, so a wide screen keeps five columns even where
  // fewer fit inside the margins.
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
    // The count is kept in the layout settings as well, because the list handler may not exist yet
    // when the shape is reported.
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
    for (RectTransform* container : {screen.packListContainer, screen.packListContainerClone()}) {
      if (container != nullptr) LayOutPackContainer(container->gameObject(), shape);
    }
  });
}

void FollowScreenShape(MainScreen& screen, GameObject& motif) {
  HomeColumns& columns = screen.gameObject().AddComponent<HomeColumns>();
  // Set before following the shape, so that the first layout already knows which child is the
  // motif.
  columns.motif = &motif;
  screen.gameObject().AddComponent<ScreenShape>().Follow(
      [&columns](Vector2 shape) { columns.Apply(shape); });
}

}  // namespace quorrel
