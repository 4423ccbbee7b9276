// The window's kept place (window.json) as the game reads it at start: whatever it accepts writes
// back as the same placement, and fitted to a display it keeps the window's size within bounds
// and a position only where the window can be grabbed.
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/window_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const std::optional<WindowPlacement> read = ParseWindowPlacement(fuzz::Text(data, size));
  if (!read) return 0;
  if (read->width <= 0 || read->height <= 0) fuzz::Broken("an accepted size is not above 0");
  if (ParseWindowPlacement(WindowPlacementJson(*read)) != read)
    fuzz::Broken("a written placement reads back changed");
  const std::vector<DisplayBounds> displays{{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
  const WindowPlacement fitted = FitToDisplays(*read, displays);
  if (fitted.width < kMinimumWindowWidth || fitted.height < kMinimumWindowHeight ||
      fitted.width > 1920 || fitted.height > 1080)
    fuzz::Broken("a fitted size is out of its bounds");
  if (fitted.hasPosition && (fitted.x != read->x || fitted.y != read->y))
    fuzz::Broken("a kept position moved");
  if (fitted.hasPosition &&
      (fitted.x + fitted.width <= 0 || fitted.x >= 3200 || fitted.y < -200 || fitted.y >= 1080))
    fuzz::Broken("a position on no display was kept");
  if (fitted.fullscreen != read->fullscreen) fuzz::Broken("fullscreen changed");
  return 0;
}
