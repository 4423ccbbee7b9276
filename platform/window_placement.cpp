/*
 * Writes a window's size, position and fullscreen flag as JSON, reads them back, and adapts the
 * result to the displays present. Parsing rejects the whole text on the first bad field.
 * FitToDisplays settles the size before the position, because the position test depends on the
 * final width.
 */
#include "platform/window_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/json.h"
#include "platform/json_value.h"

namespace quorrel {

namespace {

constexpr double kLargestCoordinate = 1'000'000;

// A whole number within ±1,000,000, else nothing.
std::optional<int> Coordinate(const JsonNode& node) {
  if (!node.IsNumber()) return std::nullopt;
  const double v = node.AsDouble();
  // Tested before the cast, as converting a double outside int's range is undefined. 800.0 passes;
  // 640.5 floors to 640 and is refused.
  if (!std::isfinite(v) || std::floor(v) != v || std::abs(v) > kLargestCoordinate)
    return std::nullopt;
  return static_cast<int>(v);
}

// Whether the square of `side` at (x, y) lies wholly on the display.
bool OnDisplay(const DisplayBounds& d, int x, int y, int side) {
  // Edges may touch: with a display from 0 to 1920 and a side of 48, x = 1872 fits and 1873 does
  // not.
  return x >= d.x && y >= d.y && x + side <= d.x + d.width && y + side <= d.y + d.height;
}

}  // namespace

std::string WindowPlacementJson(const WindowPlacement& placement) {
  JsonMap map{{"width", placement.width}, {"height", placement.height}};
  if (placement.hasPosition) {
    map.Add("x", placement.x);
    map.Add("y", placement.y);
  }
  map.Add("fullscreen", placement.fullscreen);
  return ConvertToJsonString(map) + "\n";
}

std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text) {
  const Result<JsonNode> parsed = ParseJson(text);
  if (!parsed.ok() || !parsed.value().IsObject()) return std::nullopt;
  const JsonNode& root = parsed.value();
  const std::optional<int> width = Coordinate(root["width"]);
  const std::optional<int> height = Coordinate(root["height"]);
  // Coordinate lets zero and negatives through, as positions may need them, so a size's sign is
  // checked here.
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  WindowPlacement placement;
  placement.width = *width;
  placement.height = *height;
  const bool hasX = root.HasMember("x");
  const bool hasY = root.HasMember("y");
  if (hasX != hasY) return std::nullopt;
  if (hasX) {
    const std::optional<int> x = Coordinate(root["x"]);
    const std::optional<int> y = Coordinate(root["y"]);
    if (!x || !y) return std::nullopt;
    placement.hasPosition = true;
    placement.x = *x;
    placement.y = *y;
  }
  if (root.HasMember("fullscreen")) {
    if (!root["fullscreen"].IsBool()) return std::nullopt;
    placement.fullscreen = root["fullscreen"].AsBool();
  }
  return placement;
}

WindowPlacement FitToDisplays(WindowPlacement placement,
                              const std::vector<DisplayBounds>& displays) {
  int widest = 0;
  int tallest = 0;
  for (const DisplayBounds& d : displays) {
    widest = std::max(widest, d.width);
    tallest = std::max(tallest, d.height);
  }
  if (widest > 0 && tallest > 0) {
    placement.width = std::min(placement.width, widest);
    placement.height = std::min(placement.height, tallest);
  }
  // Applied after the cap, so the minimum wins: a display 600 high still gives a height of 640.
  placement.width = std::max(placement.width, kMinimumWindowWidth);
  placement.height = std::max(placement.height, kMinimumWindowHeight);
  if (placement.hasPosition) {
    const int side = std::min({kMinimumOnDisplay, placement.width, placement.height});
    const int left = placement.x;
    // Left edge of the top-right square: x = -500 and width 800 give 252, so this corner can keep
    // a window whose left one is off the display.
    const int right = placement.x + placement.width - side;
    const bool reachable =
        std::any_of(displays.begin(), displays.end(), [&](const DisplayBounds& d) {
          return OnDisplay(d, left, placement.y, side) || OnDisplay(d, right, placement.y, side);
        });
    // With no displays at all the position is dropped too.
    if (!reachable) {
      placement.hasPosition = false;
      placement.x = 0;
      placement.y = 0;
    }
  }
  return placement;
}

}  // namespace quorrel
