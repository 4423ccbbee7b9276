/*
 * Turns a level's JSON text into its grid size and pieces, once, when a getter first needs them.
 * The getters go through ParseLevelFile, which fetches and parses the text and passes the tree to
 * ReadParsedLevelFile; a caller holding a tree already can start at the latter. LevelReader walks
 * the pieces and remembers the first error. Pieces are stored only after every check has passed,
 * so a level with a parse error has an empty piece list, though its timestamp and a valid grid
 * size may still be set.
 */
#include "puzzle/level_data.h"

#include <cmath>
#include <optional>
#include <utility>

#include "platform/format.h"
#include "platform/json.h"

namespace quorrel {

namespace {

// Reads the level document, stopping at the first member of the wrong JSON type. Absent
// members are not errors: they read as 0, empty text or an empty array.
class LevelReader {
 public:
  // An empty text stands for success, so each message given to Fail must have some content.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  void Fail(std::string error) {
    // The first error wins, so later checks may go on calling Fail without hiding the cause.
    if (error_.empty()) error_ = std::move(error);
  }

  // Absent, or an array whose elements are all numbers.
  bool CheckNumberArray(const JsonNode& node, const std::string& where) {
    if (node.IsAbsent()) return true;
    if (!node.IsArray()) {
      Fail(where + " is not an array");
      return false;
    }
    for (std::size_t i = 0; i < node.Count(); ++i) {
      if (!node[i].IsNumber()) {
        Fail(Format("{0}[{1}] is not a number", where, i));
        return false;
      }
      // A value past the float range would turn into an infinity and poison every test on it.
      if (!std::isfinite(node[i].AsFloat())) {
        Fail(Format("{0}[{1}] is out of range", where, i));
        return false;
      }
      // The limit applies to both signs and is itself allowed: 65536 and -65536 pass.
      if (std::abs(node[i].AsFloat()) > LevelLimits::kMaxCoordinate) {
        Fail(Format("{0}[{1}] is {2}, beyond {3}", where, i, node[i].AsText(),
                    LevelLimits::kMaxCoordinate));
        return false;
      }
    }
    return true;
  }

  Rect ParsePolygonBounds(const JsonNode& bounds, const std::string& where) {
    // The empty rectangle is a mere placeholder: the recorded error makes ReadParsedLevelFile
    // discard the whole list.
    if (!CheckNumberArray(bounds, where)) return {};
    return Rect(bounds[0].AsFloat(), bounds[1].AsFloat(), bounds[2].AsFloat(), bounds[3].AsFloat());
  }

  // Six numbers per triangle; a short trailing group still makes a triangle, the missing
  // coordinates reading as 0.
  std::vector<TriangleData> ParsePolygonTriangles(const JsonNode& points,
                                                  const std::string& where) {
    std::vector<TriangleData> triangles;
    const std::size_t count = points.Count();
    // Rounds up, so 13 numbers count as (13 + 5) / 6 = 3 triangles, matching the loop below, which
    // starts groups at 0, 6 and 12. The total runs on across pieces.
    triangleCount_ += (count + 5) / 6;
    // Tested before the numbers are walked and memory is reserved, so an oversized list costs
    // neither.
    if (triangleCount_ > LevelLimits::kMaxTriangles) {
      Fail(Format("{0} brings the level to more than {1} triangles", where,
                  LevelLimits::kMaxTriangles));
      return triangles;
    }
    if (!CheckNumberArray(points, where)) return triangles;
    triangles.reserve((count + 5) / 6);
    for (std::size_t i = 0; i < count; i += 6) {
      triangles.emplace_back(Vector2(points[i].AsFloat(), points[i + 1].AsFloat()),
                             Vector2(points[i + 2].AsFloat(), points[i + 3].AsFloat()),
                             Vector2(points[i + 4].AsFloat(), points[i + 5].AsFloat()));
    }
    return triangles;
  }

  std::vector<PolygonData> ParsePolygons(const JsonNode& polygons) {
    std::vector<PolygonData> result;
    // Not an error here; the empty list becomes "the level has no pieces" later on.
    if (polygons.IsAbsent()) return result;
    if (!polygons.IsArray()) {
      Fail("\"polygons\" is not an array");
      return result;
    }
    if (polygons.Count() > LevelLimits::kMaxPieces) {
      Fail(Format("\"polygons\" has {0} pieces, more than {1}", polygons.Count(),
                  LevelLimits::kMaxPieces));
      return result;
    }
    result.reserve(polygons.Count());
    // Stops after the first piece with an error. That piece is still appended, which does no harm
    // because the list is then thrown away.
    for (std::size_t i = 0; i < polygons.Count() && ok(); ++i) {
      const JsonNode& element = polygons[i];
      const std::string where = Format("\"polygons\"[{0}]", i);
      if (!element.IsObject()) {
        Fail(where + " is not an object");
        break;
      }
      PolygonData polygon;
      polygon.gridBounds = ParsePolygonBounds(element["bounds"], where + ".\"bounds\"");
      // Runs even when the bounds were bad; Fail then keeps the message about the bounds.
      polygon.triangles =
          ParsePolygonTriangles(element["triangle_points"], where + ".\"triangle_points\"");
      result.push_back(std::move(polygon));
    }
    return result;
  }

 private:
  std::string error_;
  std::size_t triangleCount_ = 0;
};

// A grid size is a whole number from 1 to the limit; 3.5 or 1e12 is refused, not rounded.
bool IsGridSize(const JsonNode& node) {
  const double value = node.AsDouble();
  // Infinity fails the upper limit and NaN the comparison with its floor. What passes fits an
  // int32, which the later AsInt relies on.
  return node.IsNumber() && value == std::floor(value) && value >= 1 &&
         value <= LevelLimits::kMaxGridSize;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here. id_ is
// declared before packId_, so it is formatted while the parameter still holds its text; declaring
// packId_ first would build the id from a moved-from string.
LevelData::LevelData(TextResourcePtr levelFile, std::string packId, std::int32_t levelIndex)
    : levelFile_(std::move(levelFile)),
      id_(Format("{0}_{1}", packId, levelIndex)),
      packId_(std::move(packId)),
      levelIndex_(levelIndex) {}

const std::string& LevelData::LevelFileText() {
  if (levelFileText_.empty() && levelFile_ != nullptr) {
    if (Result<std::string> text = levelFile_->Read()) {
      levelFileText_ = std::move(text).value();
    } else {
      // Kept apart from the parse error because the text stays empty, and ReadParsedLevelFile must
      // tell a failed read from an empty file.
      readError_ = text.error().empty() ? "the level file " + levelFile_->Name() + " cannot be read"
                                        : text.error();
    }
    // Dropped after a failure as well, so neither a failed read nor an empty file is tried again
    // on the next call.
    levelFile_.reset();
  }
  return levelFileText_;
}

const std::string& LevelData::Timestamp() {
  if (!isLevelFileParsed_) ParseLevelFile();
  return timestamp_;
}

std::int32_t LevelData::GridSize() {
  if (!isLevelFileParsed_) ParseLevelFile();
  return gridSize_;
}

const std::vector<PolygonData>& LevelData::PolygonDatas() {
  // The reference outlives the temporary pointer because the level keeps its own share, which is
  // not replaced once set.
  return *SharedPolygonDatas();
}

std::shared_ptr<const std::vector<PolygonData>> LevelData::SharedPolygonDatas() {
  if (!isLevelFileParsed_) ParseLevelFile();
  // A failed parse leaves the pointer null; an empty list takes its place so that callers can
  // dereference the result without a test.
  if (polygonDatas_ == nullptr) polygonDatas_ = std::make_shared<const std::vector<PolygonData>>();
  return polygonDatas_;
}

const std::string& LevelData::ParseError() {
  if (!isLevelFileParsed_) ParseLevelFile();
  return parseError_;
}

bool LevelData::IsPlayable() {
  // Playable means nothing more than an empty error, so each failing path in ReadParsedLevelFile
  // has to set a text.
  return ParseError().empty();
}

const JsonKeep& LevelFileMembers() {
  // Static, and built before the level's table, because that table holds a pointer to it. A member
  // newly read by LevelReader must be listed here too, or it is skipped while parsing and reads as
  // absent.
  static const JsonKeep piece{{{"bounds"}, {"triangle_points"}}};
  static const JsonKeep level{{{"timestamp"}, {"grid_size"}, {"polygons", &piece}}};
  return level;
}

void LevelData::ParseLevelFile() {
  if (isLevelFileParsed_) return;
  // Members a level does not use are passed over, not built: a file of tens of megabytes of
  // them costs a small multiple of its size, not gigabytes.
  ReadParsedLevelFile(ParseJson(LevelFileText(), LevelFileMembers()));
}

void LevelData::ReadParsedLevelFile(const Result<JsonNode>& parsed) {
  if (isLevelFileParsed_) return;
  // Set before any check, so a broken level keeps its first verdict and is not parsed again.
  isLevelFileParsed_ = true;
  if (!parsed.ok()) {
    // The read error is tested first: a failed read also leaves the text empty and would otherwise
    // be reported as an empty level.
    parseError_ = !readError_.empty()      ? readError_
                  : levelFileText_.empty() ? std::string("empty level text")
                                           : "malformed JSON: " + parsed.error();
    return;
  }
  const JsonNode& root = parsed.value();
  if (!root.IsObject()) {
    parseError_ = "the level text is not a JSON object";
    return;
  }

  LevelReader reader;
  const JsonNode& timestamp = root["timestamp"];
  if (!timestamp.IsAbsent() && !timestamp.IsNumber() && !timestamp.IsString()) {
    reader.Fail("\"timestamp\" is neither a number nor a string");
  }
  const JsonNode& gridSize = root["grid_size"];
  if (!gridSize.IsAbsent() && !gridSize.IsNumber()) reader.Fail("\"grid_size\" is not a number");
  std::vector<PolygonData> polygons = reader.ParsePolygons(root["polygons"]);

  // Stored ahead of the error returns, so a level with bad pieces still reports its timestamp.
  timestamp_ = timestamp.AsText();
  // A grid size out of range never reaches a caller: it reads as 0.
  if (IsGridSize(gridSize)) gridSize_ = gridSize.AsInt();
  // Errors from the reader come before the grid size's range and the lack of pieces, so a wrong
  // type is named first.
  if (!reader.ok()) {
    parseError_ = reader.error();
    return;
  }
  if (!IsGridSize(gridSize)) {
    parseError_ = Format("\"grid_size\" is {0}, it must be a whole number from 1 to {1}",
                         gridSize.IsAbsent() ? std::string("0") : gridSize.AsText(),
                         LevelLimits::kMaxGridSize);
    return;
  }
  if (polygons.empty()) {
    parseError_ = "the level has no pieces";
    return;
  }
  polygonDatas_ = std::make_shared<const std::vector<PolygonData>>(std::move(polygons));
}

}  // namespace quorrel
