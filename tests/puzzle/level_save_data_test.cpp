/*
 * Checks how a record of a level's progress passes to JSON and back. Most tests build the record
 * from a LevelData, change its placed positions and hints, and compare the saved text, or parse
 * that text into a second record and compare the fields. The last test starts from handwritten
 * JSON with missing, repeated or extreme values.
 */
#include "puzzle/level_save_data.h"

#include <gtest/gtest.h>

#include "platform/json.h"
#include "platform/json_value.h"
#include "puzzle/level_data.h"

namespace quorrel {
namespace {

// Malformed text marks the test as failed but does not stop it: the caller gets an empty node and
// its later comparisons still run.
JsonNode Parse(const std::string& text) {
  Result<JsonNode> result = ParseJson(text);
  EXPECT_TRUE(result.ok()) << result.error();
  return std::move(result).ValueOr({});
}

TEST(LevelSaveData, AFreshRecordWritesTheLevelTimestampAsTextAndEmptyArrays) {
  LevelData level(MakeTextResource("l", R"({"timestamp":1700000000123,"grid_size":1})"), "P", 0);
  LevelSaveData record(level);
  EXPECT_TRUE(level.isLevelFileParsed());
  EXPECT_EQ(ConvertToJsonString(record.Save()),
            R"({"timestamp":"1700000000123","placed_positions":[],"hints_displayed":[]})");
}

TEST(LevelSaveData, WritesPlacedPiecesAndHintsInTheirOrder) {
  LevelData level(MakeTextResource("l", R"({"timestamp":7})"), "P", 0);
  LevelSaveData record(level);
  // Positions come out by ascending index however they went in, so 0 precedes 2. Hints keep the
  // order of the calls, and the repeated 4 is refused with false and leaves the list at 4, 1.
  record.placedPositions[2] = Vector2(3, 1);
  record.placedPositions[0] = Vector2(0, 0);
  EXPECT_TRUE(record.AddHintDisplayed(4));
  EXPECT_TRUE(record.AddHintDisplayed(1));
  EXPECT_FALSE(record.AddHintDisplayed(4));
  EXPECT_EQ(
      ConvertToJsonString(record.Save()),
      R"({"timestamp":"7","placed_positions":[{"index":0,"x":0,"y":0},{"index":2,"x":3,"y":1}],)"
      R"("hints_displayed":[4,1]})");
}

TEST(LevelSaveData, ReadsBackWhatItWrote) {
  LevelData level(MakeTextResource("l", R"({"timestamp":"abc"})"), "P", 0);
  LevelSaveData record(level);
  record.placedPositions[0] = Vector2(0, 0);
  record.placedPositions[5] = Vector2(3, 1);
  record.AddHintDisplayed(1);
  record.AddHintDisplayed(0);
  LevelSaveData back(Parse(ConvertToJsonString(record.Save())));
  EXPECT_EQ(back.timestamp, "abc");
  EXPECT_EQ(back.placedPositions, record.placedPositions);
  EXPECT_EQ(back.hintsDisplayed, record.hintsDisplayed);
}

TEST(LevelSaveData, ReadsForgivinglyAndKeepsEachIndexOnce) {
  struct Case {
    const char* json;
    std::string timestamp;
    std::map<std::int32_t, Vector2> placed;
    std::vector<std::int32_t> hints;
  };
  // A numeric timestamp becomes text, 12 giving "12". A missing index, x or y counts as 0, and of
  // repeated hints the first stays, so 3,3,1,3 gives 3,1.
  const Case cases[] = {
      {"{}", "", {}, {}},
      {R"({"timestamp":12,"hints_displayed":[3,3,1,3]})", "12", {}, {3, 1}},
      {R"({"placed_positions":[{"index":1},{"x":2,"y":4}]})",
       "",
       {{1, Vector2(0, 0)}, {0, Vector2(2, 4)}},
       {}},
      // A file listing an index twice keeps the later position.
      {R"({"placed_positions":[{"index":1,"x":1,"y":1},{"index":1,"x":2,"y":3}]})",
       "",
       {{1, Vector2(2, 3)}},
       {}},
      // Past the float range: such a position lies on no board and is not kept to be written again.
      {R"({"placed_positions":[{"index":0,"x":1e300,"y":0},{"index":1,"x":0,"y":-1e39},{"index":2,"x":1,"y":2}]})",
       "",
       {{2, Vector2(1, 2)}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LevelSaveData record(Parse(c.json));
    EXPECT_EQ(record.timestamp, c.timestamp);
    EXPECT_EQ(record.placedPositions, c.placed);
    EXPECT_EQ(record.hintsDisplayed, c.hints);
  }
}

}  // namespace
}  // namespace quorrel
