#pragma once
// The script command "dump PATH": what is on screen as JSON, so that scripts and tests find
// things instead of guessing coordinates:
//   {"screen": id or "", "objects": [{"name", "rect": [x, y, w, h], "text" (labels only),
//    "visible", "interactable"}...], "cursor": "arrow" or "hand", "board": {...}}
// "objects" lists every drawn or pressable object in draw order ("visible": drawn and not
// clipped away whole; "interactable": a press at its centre reaches it now); "cursor" the
// pointer's shape over what the mouse is on; "board"
// (board/board_dump.h) is there while a board is shown. Rectangles and points are reference-screen
// units.

#include <string>

namespace quorrel {

class Scene;

// The id of the current screen, or empty text when there is none.
std::string CurrentScreenId(const Scene& scene);
std::string DumpScreen(const Scene& scene);

}  // namespace quorrel
