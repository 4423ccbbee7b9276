// quorrel-levels info FILE [--json]: what the game reads from a level file.

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "platform/format.h"
#include "platform/json_value.h"
#include "tools/command_registry.h"
#include "tools/level_file.h"

namespace quorrel::tools {
namespace {

std::string Number(float value) {
  return ShortestText(value);
}

// The JSON text is put together by hand. The timestamp passes through ConvertToJsonString, which
// quotes and escapes it, while the numbers go in as bare text.
std::string InfoJson(LevelData& level) {
  std::string out = "{\"timestamp\":" + ConvertToJsonString(JsonValue(level.Timestamp()));
  out += Format(",\"grid_size\":{0},\"pieces\":[", level.GridSize());
  const auto& pieces = level.PolygonDatas();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& b = pieces[i].gridBounds;
    // A comma goes before each piece but the first, so there is none after the last, and a level
    // without pieces gives an empty array.
    if (i > 0) out += ',';
    out += Format("{\"bounds\":[{0},{1},{2},{3}],\"triangles\":[", Number(b.x), Number(b.y),
                  Number(b.width), Number(b.height));
    const auto& triangles = pieces[i].triangles;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      const TriangleData& tri = triangles[t];
      if (t > 0) out += ',';
      // Each triangle becomes one flat array of six numbers, in the order x1, y1, x2, y2, x3, y3.
      out += Format("[{0},{1},{2},{3},{4},{5}]", Number(tri.p1.x), Number(tri.p1.y),
                    Number(tri.p2.x), Number(tri.p2.y), Number(tri.p3.x), Number(tri.p3.y));
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

void PrintInfo(LevelData& level, std::ostream& out) {
  out << "timestamp: " << level.Timestamp() << '\n';
  out << "grid size: " << level.GridSize() << '\n';
  const auto& pieces = level.PolygonDatas();
  out << "pieces: " << pieces.size() << '\n';
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& b = pieces[i].gridBounds;
    out << Format("piece {0}: bounds x {1} y {2} width {3} height {4}, {5} triangles\n", i,
                  Number(b.x), Number(b.y), Number(b.width), Number(b.height),
                  pieces[i].triangles.size());
    for (const TriangleData& tri : pieces[i].triangles) out << "  " << tri.ToString() << '\n';
  }
}

int RunInfo(const std::string& path, bool json) {
  std::string error;
  std::unique_ptr<LevelData> level = ReadLevelFile(path, error);
  if (level == nullptr) {
    std::cerr << path << ": " << error << '\n';
    return kExitUsage;
  }
  // A level object exists as soon as the file could be read, so a text that makes no playable
  // level is caught here, before anything reaches standard output.
  if (!level->IsPlayable()) {
    std::cerr << path << ": " << level->ParseError() << '\n';
    return kExitUsage;
  }
  if (json) {
    std::cout << InfoJson(*level) << '\n';
  } else {
    PrintInfo(*level, std::cout);
  }
  return kExitOk;
}

const RegisterCommand kInfo{ToolCommand{
    "info",
    "Show what the game reads from a level file: timestamp, grid size, pieces and their triangles",
    [](CLI::App& sub) -> std::function<int()> {
      // The parser fills these two values after this function has returned, and the returned
      // function reads them later still. Shared ownership keeps them alive for both; plain locals
      // would be gone by then.
      auto path = std::make_shared<std::string>();
      auto json = std::make_shared<bool>(false);
      sub.add_option("FILE", *path, "the level file")->required();
      sub.add_flag("--json", *json, "print one JSON object instead of text");
      return [path, json] { return RunInfo(*path, *json); };
    }}};

}  // namespace
}  // namespace quorrel::tools
