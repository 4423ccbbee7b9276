#pragma once
// Where the game's window stood when it last closed: its size, its position on the desktop and
// whether it was fullscreen, kept in the data folder so the next start opens it there. A stored
// position is used only while it still lies on a display (a monitor unplugged since leaves the
// window to be placed afresh), and a stored size is kept between the smallest the game allows and
// the largest display there is.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

// The smallest window every screen fits in (at its smallest, body text is still 12 pixels high):
// the portrait reference screen at half its size. A wide window of that height fits as well.
inline constexpr int kMinimumWindowWidth = 360;
inline constexpr int kMinimumWindowHeight = 640;

struct WindowPlacement {
  int width = 0;  // in window points, of the window when not fullscreen
  int height = 0;
  bool hasPosition = false;
  int x = 0;  // top-left corner on the desktop
  int y = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

// A display's bounds on the desktop.
struct DisplayBounds {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// {"width": W, "height": H, "x": X, "y": Y, "fullscreen": false}; x and y only with a position.
std::string WindowPlacementJson(const WindowPlacement& placement);
// Nothing for a text that is not such an object: not JSON, a size that is missing, no whole
// number or not above 0, a position given by one coordinate only, numbers beyond ±1,000,000.
std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text);

// The placement to open with on these displays: the size no smaller than the minimum and no
// larger than the largest display; the position dropped unless at least a corner of the window's
// top edge, kMinimumOnDisplay points square, lies on a display (where a player can grab it).
inline constexpr int kMinimumOnDisplay = 48;
WindowPlacement FitToDisplays(WindowPlacement placement,
                              const std::vector<DisplayBounds>& displays);

}  // namespace quorrel
