// Parsing cost of a level-sized document (the game parses each level once, on first use) and of
// a save-file-sized one, plus writing it back.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"

namespace quorrel {
namespace {

// A level-like document: `pieces` polygons of `triangles` triangles each.
std::string LevelText(int pieces, int triangles) {
  std::string text = R"({"grid_size":8,"polygons":[)";
  for (int p = 0; p < pieces; ++p) {
    if (p > 0) text += ',';
    text += R"({"grid_bounds":{"x":0,"y":0,"width":3,"height":2},"triangles":[)";
    for (int t = 0; t < triangles; ++t) {
      if (t > 0) text += ',';
      text += R"({"points":[0,0,1,0,0.5,1],"bounds":{"x":0,"y":0,"width":1,"height":1}})";
    }
    text += "]}";
  }
  return text + "]}";
}

void BM_ParseLevel(benchmark::State& state) {
  const std::string text = LevelText(static_cast<int>(state.range(0)), 12);
  for (auto _ : state) {
    Result<JsonNode> result = ParseJson(text);
    benchmark::DoNotOptimize(result.value().Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLevel)->Arg(4)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

void BM_ToJson(benchmark::State& state) {
  const JsonNode root = ParseJson(LevelText(16, 12)).value();
  for (auto _ : state) benchmark::DoNotOptimize(root.ToJson());
}
BENCHMARK(BM_ToJson);

void BM_ReadMembers(benchmark::State& state) {
  const JsonNode root = ParseJson(LevelText(16, 12)).value();
  for (auto _ : state) {
    double sum = 0;
    for (const JsonNode& polygon : root["polygons"].Elements()) {
      for (const JsonNode& triangle : polygon["triangles"].Elements()) {
        sum += triangle["points"][4].AsFloat() + triangle["bounds"]["width"].AsFloat();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadMembers);

void BM_ParseMalformed(benchmark::State& state) {
  std::string text = LevelText(16, 12);
  text.resize(text.size() - 3);  // truncated: the error is located by the second scan
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(text).error().size());
}
BENCHMARK(BM_ParseMalformed);

}  // namespace
}  // namespace quorrel
