/*
 * Checks how a pack turns its list of level files into level records, and how a bundle keeps its
 * packs. The records come from the first LevelDatas() call and are then reused, while
 * CreateLevelDatas() replaces them with a new set. Counting resources show whether making the
 * records read any file.
 */
#include "puzzle/pack_info.h"

#include <gtest/gtest.h>

#include "puzzle/bundle_info.h"
#include "tests/puzzle/counting_resource.h"

namespace quorrel {
namespace {

TEST(PackInfo, APackWithoutFilesHasNoLevels) {
  PackInfo pack;
  pack.packId = "empty";
  EXPECT_TRUE(pack.LevelDatas().empty());
  EXPECT_EQ(pack.LevelCount(), 0u);
}

TEST(PackInfo, LevelsAreMadeOnceInFileOrderWithoutReadingAnyFile) {
  PackInfo pack;
  pack.packId = "P";
  std::vector<std::shared_ptr<testing::CountingResource>> files;
  for (int i = 0; i < 3; ++i) {
    files.push_back(testing::MakeCounting(R"({"grid_size":1})"));
    pack.levelFiles.push_back(files.back());
  }
  const LevelDataList& levels = pack.LevelDatas();
  ASSERT_EQ(levels.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(levels[i]->Id(), "P_" + std::to_string(i));
    EXPECT_EQ(levels[i]->LevelIndex(), i);
    EXPECT_EQ(levels[i]->PackId(), "P");
    EXPECT_FALSE(levels[i]->isLevelFileParsed());
  }
  const LevelData* first = levels[0].get();
  // Both the list and the record in it must be the same objects on a later call, so references
  // taken earlier stay good.
  EXPECT_EQ(&pack.LevelDatas(), &levels);
  EXPECT_EQ(pack.LevelDatas()[0].get(), first);
  for (const auto& file : files) EXPECT_EQ(file->reads, 0);
  EXPECT_EQ(pack.LevelCount(), 3u);
}

TEST(PackInfo, RebuildingKeepsEarlierRecordsAliveForTheirHolders) {
  PackInfo pack;
  pack.packId = "P";
  pack.levelFiles.push_back(MakeTextResource("a", R"({"grid_size":3})"));
  // A raw pointer owns nothing, so the pack itself has to keep the old record alive through the
  // rebuild.
  LevelData* held = pack.LevelDatas()[0].get();
  pack.CreateLevelDatas();
  EXPECT_NE(pack.LevelDatas()[0].get(), held);
  // The board may still point at the old record; it must stay readable.
  EXPECT_EQ(held->Id(), "P_0");
  // The grid size is first asked for after the rebuild, so the old record must still reach its
  // file's text.
  EXPECT_EQ(held->GridSize(), 3);
}

TEST(BundleInfo, HoldsItsPacksInOrder) {
  BundleInfo bundle;
  bundle.bundleName = "Starters";
  bundle.packListItemTemplate = "pack_row";
  bundle.packInfos.emplace_back().packId = "a";
  bundle.packInfos.emplace_back().packId = "b";
  bundle.packInfos[1].unlockType = PackUnlockType::Stars;
  EXPECT_EQ(bundle.packInfos[1].packId, "b");
  // The numbers behind the enumerators are fixed here, so reordering them fails the test.
  EXPECT_EQ(static_cast<int>(bundle.packInfos[1].unlockType), 2);
  EXPECT_EQ(static_cast<int>(PackUnlockType::Coins), 1);
}

}  // namespace
}  // namespace quorrel
