#pragma once
// The generation job: one level per step, each a puzzle cut, its polygons chained clockwise and
// ear-clipped into triangles, written as a level file into a folder.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/puzzle.h"
#include "generator/random_source.h"
#include "platform/json.h"
#include "platform/json_value.h"
#include "platform/result.h"
#include "puzzle/level_data.h"
#include "worker/worker.h"

namespace quorrel {

// Three corners per triangle, triangle after triangle.
using TriangulatedPolygon = std::vector<Point2D*>;

class PuzzleCreatorWorker : public Worker {
 public:
  struct WrittenLevel {
    std::string name;  // without folder and extension
    int pieces = 0;
    int index = 0;  // position among the levels this job wrote
    int level = 0;  // with level streams, the level of the run it is
  };
  // The next level of the run to make, or -1 when none is left; called from the job's thread,
  // so several jobs may share one counter.
  using NextLevel = std::function<int()>;
  struct FailedLevel {
    int pieces = 0;
    std::string error;
  };
  // Tells whether a finished level is fit to be written, given its text and the level read from
  // it (once, for every check), and if not why; an authoring front end plugs its check in here.
  using LevelCheck = std::function<Result<void>(const std::string& text, LevelData& level)>;

  PuzzleCreatorWorker(int numLevels, int minShapes, int maxShapes, std::string filenamePrefix,
                      std::string outFolderPath, bool overwrite, RandomSource random);
  ~PuzzleCreatorWorker() override;

  // Front-end settings, all optional. Without them the job writes names from the level counter
  // and its first failure ends it.
  void SetFileNames(std::vector<std::string> names) { fileNames_ = std::move(names); }
  void SetMaxFailuresInRow(int count) { maxFailuresInRow_ = count; }
  void SetLevelCheck(LevelCheck check) { levelCheck_ = std::move(check); }
  // Refuse levels with a corner off the whole grid points (the board places pieces on whole
  // cells only); without it such corners are let through.
  void SetWholeCellsOnly(bool wholeCells) { wholeCellsOnly_ = wholeCells; }
  // Snapping passes per puzzle (PuzzleCreator::BuildFromDiagram); 1 unless set.
  void SetSnapPasses(int passes) { snapPasses_ = passes; }
  // The snapping's rules beyond the angle test (see SnapRules); none unless set.
  void SetSnapRules(SnapRules rules) { snapRules_ = rules; }
  void SetClock(std::function<double()> now) { now_ = std::move(now); }
  // Level streams: the job takes levels from `next` until none is left, and draws each (with
  // its redraws) from the random stream (seed, level) alone, writing it as fileNames[level]. Which
  // job makes a level, and how many jobs there are, then changes nothing in it.
  void SetLevelStreams(std::uint64_t seed, NextLevel next) {
    streamSeed_ = seed;
    nextLevel_ = std::move(next);
  }

  // Read once the job has stopped. Failures are the levels drawn again because one failed.
  const std::vector<WrittenLevel>& Written() const { return written_; }
  const std::vector<FailedLevel>& Failures() const { return failures_; }
  int NumLevelsGenerated() const { return numLevelsGenerated; }

  std::string GetFilename() const;
  std::string GetUniqueFilename() const;
  // The names `count` levels get, one after another, when none is written meanwhile; with
  // overwrite they follow the counter, otherwise each is the first name still free.
  static std::vector<std::string> PlanFilenames(const std::string& prefix,
                                                const std::string& folder, bool overwrite,
                                                int count);

  static Result<std::vector<TriangulatedPolygon>> GetTriangles(
      const std::vector<Polygon*>& polygons);
  static Result<void> SetPointsClockwise(Polygon& polygon);
  static bool IsClockwise(const std::vector<Point2D*>& points);
  static Result<TriangulatedPolygon> GetTriangles(const Polygon& polygon);
  static bool ContainsAnyOtherPoint(Point2D* const (&triangle)[3],
                                    const std::vector<Point2D*>& polygonPoints);
  static bool IsPointInTriangle(const Point2D& point, const Point2D& t1, const Point2D& t2,
                                const Point2D& t3);
  static float Sign(const Point2D& p1, const Point2D& p2, const Point2D& p3);
  static std::string CreateLevelFileContents(
      const Puzzle& puzzle, const std::vector<TriangulatedPolygon>& polygonTriangles,
      double nowMilliseconds);
  static JsonMap GetPolygonData(const TriangulatedPolygon& polygonTriangles);
  // GetPolygonData's object as ConvertToJsonString writes it, appended to the text.
  static void AppendPolygonData(std::string& text, const TriangulatedPolygon& polygonTriangles);
  static std::string PrintEdges(const std::vector<Edge2D*>& edges);
  static std::string PrintPoints(const std::vector<Point2D*>& points);

 protected:
  void Begin() override;
  void DoWork() override;

 private:
  void Failed(int pieces, const std::string& error);

  int numLevels;
  int minShapes;
  int maxShapes;
  std::string filenamePrefix;
  std::string outFolderPath;
  bool overwrite;
  RandomSource random;
  int numLevelsGenerated = 0;

  std::vector<std::string> fileNames_;
  int maxFailuresInRow_ = 0;
  int failuresInRow_ = 0;
  LevelCheck levelCheck_;
  bool wholeCellsOnly_ = false;
  int snapPasses_ = 1;
  SnapRules snapRules_;
  std::function<double()> now_;
  std::uint64_t streamSeed_ = 0;
  NextLevel nextLevel_;
  int level_ = -1;  // the level being made, with level streams
  std::vector<WrittenLevel> written_;
  std::vector<FailedLevel> failures_;
};

}  // namespace quorrel
