#pragma once
// Draws a sheet of levels with the game's own drawing (the UI toolkit over the SDL renderer,
// offscreen) and writes it as a PNG.

#include <string>
#include <vector>

#include "platform/result.h"
#include "tools/render_layout.h"
#include "tools/render_scene.h"

namespace quorrel::tools {

// The largest picture side we make; past it the software renderer's surface gets unwieldy.
inline constexpr int kLargestSheetSide = 16384;

// Draws the sheet into `path`, or says why the drawing could not start or the file not be
// written.
Result<void> RenderSheet(const std::vector<SheetEntry>& entries, const SheetLayout& layout,
                         const std::string& path);

}  // namespace quorrel::tools
