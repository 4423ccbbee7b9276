// The level list through the real executable: the promotion tiles are in their cells from the
// first frame the list is drawn and never move, so a press aimed at a level opens that level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/math.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

struct ListLook {
  Vector2 firstLevel;               // the centre of level 1's number
  std::vector<Vector2> promotions;  // the tiles' centres, in the list's order
};

ListLook ReadList(const std::string& path) {
  ListLook look;
  const JsonNode parsed = ParseJson(files::ReadText(path).ValueOr("")).ValueOr({});
  for (const JsonNode& o : parsed["objects"].Elements()) {
    const JsonNode& r = o["rect"];
    const Vector2 centre{r[std::size_t{0}].AsFloat() + r[std::size_t{2}].AsFloat() / 2,
                         r[std::size_t{1}].AsFloat() + r[std::size_t{3}].AsFloat() / 2};
    if (o["name"].AsText() == "promotion_button") look.promotions.push_back(centre);
    if (o["name"].AsText() == "number" && o["text"].AsText() == "1") look.firstLevel = centre;
  }
  return look;
}

TEST(LevelListRun, PromotionTilesTakeTheirCellsBeforeTheListIsFirstDrawn) {
  testing::TempFolder folder;
  // The dump right after the press shows the list's first frame, sliding in; the later one the
  // list at rest with every picture arrived.
  const std::string script =
      Format("at 0.3 click play_button\nat 0.9 click First Cuts\nat 0.9 dump {0}\nat 4 dump {1}\n",
             folder.File("first.json"), folder.File("later.json"));
  ASSERT_TRUE(files::WriteText(folder.File("run.txt"), script));
  ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(
      {"--offscreen", "--fixed-dt", "0.05", "--script", folder.File("run.txt"), "--data-dir",
       folder.File("data"), "--content-dir", testing::SourceDir() + "/content"},
      folder.File("errors.txt"))));
  const ListLook first = ReadList(folder.File("first.json"));
  const ListLook later = ReadList(folder.File("later.json"));
  ASSERT_EQ(later.promotions.size(), 3u) << "the shipped seed promotes three games";
  ASSERT_EQ(first.promotions.size(), later.promotions.size()) << "every tile from the first frame";
  for (std::size_t i = 0; i < later.promotions.size(); ++i) {
    SCOPED_TRACE(i);
    // Measured from level 1, which slides in with the list.
    const Vector2 before = first.promotions[i] - first.firstLevel;
    const Vector2 after = later.promotions[i] - later.firstLevel;
    EXPECT_NEAR(before.x, after.x, 0.5f);
    EXPECT_NEAR(before.y, after.y, 0.5f);
    // Level 1 keeps the first cell: tiles go at 1 or later.
    const Vector2 p = later.promotions[i];
    EXPECT_TRUE(p.y < later.firstLevel.y - 1 || p.x > later.firstLevel.x + 1)
        << "a tile took level 1's cell";
  }
}

}  // namespace
}  // namespace quorrel
