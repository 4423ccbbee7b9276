#pragma once
// One level, read from its level file on first use and parsed at most once. Reading the ids
// never touches the file, so listing packs and levels parses nothing.
//
// The file is trusted to be well formed only as far as the forgiving reads go: absent members
// read as 0, empty text or an empty array. Text that is not a level at all (malformed JSON, a
// bare value, members of the wrong JSON type), a grid size that is not a whole number from 1 to
// kMaxGridSize and values past the limits below leave the level parsed, without pieces, and with
// a short ParseError() text saying what is wrong and where; callers test IsPlayable() before
// laying the level out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"
#include "puzzle/polygon_data.h"

namespace quorrel {

// What a level file may hold. The generator makes boards of pieces + 1 cells for at most 255
// pieces; far past any real level the counts and coordinates still stay small enough that no
// file can make the game allocate without bound.
struct LevelLimits {
  static constexpr std::int32_t kMaxGridSize = 256;
  static constexpr std::size_t kMaxPieces = 65536;
  static constexpr std::size_t kMaxTriangles = 262144;  // all pieces together
  static constexpr float kMaxCoordinate = 65536;        // |each bound and triangle coordinate|
};

// What a level reads of its file: "timestamp", "grid_size" and each piece's "bounds" and
// "triangle_points"; any other member is passed over without being built.
const JsonKeep& LevelFileMembers();

class LevelData {
 public:
  LevelData(TextResourcePtr levelFile, std::string packId, std::int32_t levelIndex);

  const std::string& Id() const { return id_; }
  const std::string& PackId() const { return packId_; }
  std::int32_t LevelIndex() const { return levelIndex_; }

  // The file's whole text, read once; the resource reference is dropped after that read.
  const std::string& LevelFileText();

  // Each parses the file first when that has not been done yet.
  const std::string& Timestamp();
  std::int32_t GridSize();
  const std::vector<PolygonData>& PolygonDatas();
  // The same pieces, shared: whoever draws a piece keeps them alive (they never change once
  // parsed).
  std::shared_ptr<const std::vector<PolygonData>> SharedPolygonDatas();
  // Empty when the level is usable; otherwise what is wrong and where, e.g.
  // "\"polygons\"[1].\"bounds\"[2] is not a number".
  const std::string& ParseError();
  // Parsed without error: a grid of at least one cell and at least one piece.
  bool IsPlayable();

  void ParseLevelFile();
  // Reads the level from its file's text parsed already (one parse serves a caller's own checks
  // too); the level then counts as parsed.
  void ReadParsedLevelFile(const Result<JsonNode>& parsed);

  bool isLevelFileParsed() const { return isLevelFileParsed_; }
  bool hasLevelFile() const { return levelFile_ != nullptr; }

 private:
  TextResourcePtr levelFile_;
  std::string levelFileText_;
  bool isLevelFileParsed_ = false;
  std::string timestamp_;
  std::int32_t gridSize_ = 0;
  std::shared_ptr<const std::vector<PolygonData>> polygonDatas_;
  std::string parseError_;
  std::string readError_;  // why the level file could not be read, when it could not
  std::string id_;
  std::string packId_;
  std::int32_t levelIndex_;
};

}  // namespace quorrel
