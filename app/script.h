#pragma once
// Automation scripts: timed pointer, key, screenshot and quit commands, one per line.
//
//   # comment (a line starting with #, or # after white space)
//   at 0.5 down 360 640       pointer down at reference (x, y): origin lower-left, y upward
//   at 0.6 move 400 700
//   at 0.7 up 400 700
//   at 0.8 scroll 360 640 -1  wheel at (x, y), lines (positive away from the user)
//   at 1.0 key escape         the back key (also "back"); other keys by their SDL names
//                             (Return, Space, Tab, Left, Right, Up, Down, Z, Y, S, Delete,
//                             Backspace; Ctrl+ or Shift+)
//   at 1.1 click play_button  press and release the control named so, or labelled so
//   at 1.2 screenshot out.png PNG of the frame drawn at that time (the rest of the line is
//                             the path)
//   at 1.3 dump screen.json   what is on screen then, as JSON (app/screen_dump.h)
//   at 2.0 quit
//
// Times are seconds since the start of the run on the unscaled clock and never go backwards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "platform/result.h"

namespace quorrel {

enum class ScriptAction {
  PointerDown,
  PointerMove,
  PointerUp,
  Scroll,
  Key,
  Click,
  Screenshot,
  Dump,
  Quit
};

struct ScriptCommand {
  int line = 0;
  double time = 0;
  ScriptAction action = ScriptAction::Quit;
  float x = 0;
  float y = 0;
  float scroll = 0;
  std::string argument;  // key name, click target, screenshot or dump path
  bool operator==(const ScriptCommand&) const = default;
};

// The commands, or "line N: ..." for the first bad line.
Result<std::vector<ScriptCommand>> ParseScript(std::string_view text);

// The key a `key` command's argument names ("Ctrl+Z", "Tab", "Shift+Tab"); the back key is the
// argument "escape" and goes to the input's back key instead.
KeyPress ScriptKey(const std::string& name);

// Hands out the commands in order as their time comes.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptCommand> commands = {})
      : commands_(std::move(commands)) {}
  // The next command if its time is at most `now`, else null. Pop moves past it.
  const ScriptCommand* PeekDue(double now) const;
  void Pop() { ++next_; }
  // The time of the next command; nothing when none is left.
  std::optional<double> NextTime() const {
    if (next_ >= commands_.size()) return std::nullopt;
    return commands_[next_].time;
  }
  bool finished() const { return next_ >= commands_.size(); }
  bool empty() const { return commands_.empty(); }

 private:
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
};

}  // namespace quorrel
