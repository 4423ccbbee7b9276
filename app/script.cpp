/*
 * Turns script text into timed commands and hands them out as their time comes. ParseScript cuts
 * the text into lines, drops comments and blanks, and gives each remaining line to ParseLine
 * together with the time of the command before it, so the list comes out in time order. The first
 * bad line ends the parse with its number. While parsing, words are views into the caller's text;
 * what a command keeps is copied into it. ScriptKey later takes apart the key names that
 * CanonicalKey put together.
 */
#include "app/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace quorrel {

namespace {

struct Line {
  int number;
  std::vector<std::string_view> words;
  std::string_view rest;  // everything after the action word, trimmed
};

// The carriage return counts as space so that lines ending in "\r\n" lose it when trimmed; the
// newline itself is already cut off by ParseScript.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A comment starts with # at the beginning of the line or after white space.
std::string_view StripComment(std::string_view s) {
  // "quit # end" is cut to "quit ", while the name "shot#1.png" stays whole because its # follows
  // a letter.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && (i == 0 || IsSpace(s[i - 1]))) return s.substr(0, i);
  }
  return s;
}

// Splits off at most `max` words and leaves what follows in `rest` with its inner spaces kept.
// With a limit of 3, "at 1.1 click Play now" gives "at", "1.1" and "click", and the rest is "Play
// now". The words point into `s`, so they must not outlive its text.
std::vector<std::string_view> Words(std::string_view s, std::size_t max, std::string_view* rest) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size() && words.size() < max) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  *rest = Trim(s.substr(std::min(i, s.size())));
  return words;
}

// The whole word must be a finite number: "1.5x" fails because characters are left over, and "inf"
// or "nan" parse but fail the last test. `out` may have been written even when the result is
// false.
template <typename T>
bool ParseNumber(std::string_view text, T* out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(*out);
}

constexpr const char* kKnownKeys =
    "escape or back, Return, Space, Tab, Left, Right, Up, Down, Z, Y, S, Delete, Backspace, "
    "with Ctrl+ or Shift+";

std::string Lower(std::string_view s) {
  std::string out(s);
  // The step through unsigned char is needed because tolower is undefined for negative values,
  // which bytes outside ASCII can have as plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The key as the game names it ("escape" for the back key, else the SDL name with its
// modifiers: "Ctrl+Z", "Shift+Tab"), whatever the case written; nothing for an unknown one.
std::optional<std::string> CanonicalKey(std::string_view written) {
  std::string rest = Lower(written);
  std::string prefix;
  // Modifiers are taken off the front until a pass finds none, and stay in the order written:
  // "SHIFT+ctrl+z" becomes the prefix "Shift+Ctrl+" and the rest "z", giving "Shift+Ctrl+Z".
  for (bool more = true; more;) {
    more = false;
    for (const char* modifier : {"ctrl+", "shift+"}) {
      if (rest.starts_with(modifier)) {
        prefix += modifier[0] == 'c' ? "Ctrl+" : "Shift+";
        rest.erase(0, std::string_view(modifier).size());
        more = true;
      }
    }
  }
  // The back key takes no modifiers; "Ctrl+escape" passes this line, matches no name below and is
  // reported as unknown.
  if (prefix.empty() && (rest == "escape" || rest == "back")) return std::string("escape");
  static const char* const kNames[] = {"Return", "Space", "Tab", "Left", "Right",  "Up",
                                       "Down",   "Z",     "Y",   "S",    "Delete", "Backspace"};
  for (const char* name : kNames) {
    if (rest == Lower(name)) return prefix + name;
  }
  if (rest == "enter") return prefix + "Return";
  return std::nullopt;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

const std::map<std::string_view, ScriptAction>& Actions() {
  // The views used as keys point at string literals, which live as long as the program, so the map
  // can be kept for the whole run.
  static const std::map<std::string_view, ScriptAction> actions = {
      {"down", ScriptAction::PointerDown},
      {"move", ScriptAction::PointerMove},
      {"up", ScriptAction::PointerUp},
      {"scroll", ScriptAction::Scroll},
      {"key", ScriptAction::Key},
      {"click", ScriptAction::Click},
      {"screenshot", ScriptAction::Screenshot},
      {"dump", ScriptAction::Dump},
      {"quit", ScriptAction::Quit},
  };
  return actions;
}

// The numbers after the action word, or why they do not fit.
Result<std::vector<float>> ReadNumbers(std::string_view action, std::string_view rest,
                                       std::size_t count, std::string_view what) {
  std::string_view tail;
  // The limit of 64 is far above the two or three numbers asked for, so a longer line still ends
  // in the "too many" error though its tail is never split.
  const std::vector<std::string_view> words = Words(rest, 64, &tail);
  if (words.size() < count) return Error{std::string(action) + " needs " + std::string(what)};
  if (words.size() > count)
    return Error{"too many values for " + std::string(action) + " (it takes " + std::string(what) +
                 ")"};
  std::vector<float> values;
  for (std::string_view word : words) {
    float v = 0;
    if (!ParseNumber(word, &v)) return Error{Quoted(word) + " is not a number"};
    values.push_back(v);
  }
  return values;
}

// Fills `command` as it goes, so after an error it may be half written and must be dropped, as
// ParseScript does.
Result<void> ParseLine(std::string_view text, double previousTime, ScriptCommand* command) {
  std::string_view rest;
  const std::vector<std::string_view> head = Words(text, 3, &rest);
  if (head.size() < 3 || head[0] != "at") return Error{"expected \"at SECONDS ACTION ...\""};
  if (!ParseNumber(head[1], &command->time) || command->time < 0) {
    return Error{Quoted(head[1]) + " is not a time in seconds"};
  }
  // Equal times are allowed, so several commands can share one moment and then run in the order of
  // their lines.
  if (command->time < previousTime) {
    return Error{"time " + std::string(head[1]) + " is earlier than the line before"};
  }
  const auto action = Actions().find(head[2]);
  if (action == Actions().end()) {
    return Error{"unknown action " + Quoted(head[2]) +
                 " (known: down, move, up, scroll, key, click, screenshot, dump, quit)"};
  }
  command->action = action->second;
  switch (command->action) {
    case ScriptAction::PointerDown:
    case ScriptAction::PointerMove:
    case ScriptAction::PointerUp: {
      const Result<std::vector<float>> values = ReadNumbers(head[2], rest, 2, "X and Y");
      if (!values) return Error{values.error()};
      command->x = values.value()[0];
      command->y = values.value()[1];
      return {};
    }
    case ScriptAction::Scroll: {
      const Result<std::vector<float>> values =
          ReadNumbers(head[2], rest, 3, "X, Y and the lines to scroll");
      if (!values) return Error{values.error()};
      command->x = values.value()[0];
      command->y = values.value()[1];
      command->scroll = values.value()[2];
      return {};
    }
    case ScriptAction::Key: {
      if (rest.empty()) return Error{"key needs a key name (" + std::string(kKnownKeys) + ")"};
      // The whole rest is the key name, so spaces inside it matter: "Ctrl+Z" is known, "Ctrl + Z"
      // is not.
      std::optional<std::string> key = CanonicalKey(rest);
      if (!key) return Error{"unknown key " + Quoted(rest) + " (known: " + kKnownKeys + ")"};
      command->argument = *key;
      return {};
    }
    case ScriptAction::Click:
      if (rest.empty()) return Error{"click needs an object name or a label text"};
      command->argument = std::string(rest);
      return {};
    case ScriptAction::Screenshot:
      if (rest.empty()) return Error{"screenshot needs a file name"};
      command->argument = std::string(rest);
      return {};
    case ScriptAction::Dump:
      if (rest.empty()) return Error{"dump needs a file name"};
      command->argument = std::string(rest);
      return {};
    case ScriptAction::Quit:
      if (!rest.empty()) return Error{"quit takes nothing after it"};
      return {};
  }
  return {};
}

}  // namespace

Result<std::vector<ScriptCommand>> ParseScript(std::string_view text) {
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of line 1.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<ScriptCommand> commands;
  int number = 0;
  double previousTime = 0;
  // Empty text still enters once, finds a blank line and gives an empty list. Blank and comment
  // lines are counted too, so that the number in an error matches the line in an editor.
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // The last line may have no newline. Without this case `end + 1` would wrap round to 0,
    // leaving the text unshortened and the loop endless.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::string_view line = Trim(StripComment(raw));
    if (!line.empty()) {
      ScriptCommand command;
      command.line = number;
      if (const Result<void> read = ParseLine(line, previousTime, &command); !read)
        return Error{"line " + std::to_string(number) + ": " + read.error()};
      previousTime = command.time;
      commands.push_back(std::move(command));
    }
    if (text.empty()) break;
  }
  return commands;
}

// Only looks: the same command comes back until Pop is called. The pointer leads into the player's
// own list, so it must not be used after the player is gone or replaced.
const ScriptCommand* ScriptPlayer::PeekDue(double now) const {
  // Frame times are sums of float steps: 60 steps of 1/60 may fall a hair short of 1.
  constexpr double kTolerance = 1e-6;
  // A command at 1.0 is due at 0.9999995 but not yet at 0.99999.
  if (next_ >= commands_.size() || commands_[next_].time > now + kTolerance) return nullptr;
  return &commands_[next_];
}

KeyPress ScriptKey(const std::string& name) {
  KeyPress key;
  std::string_view rest = name;
  // Expects the exact spelling that CanonicalKey produces: "Ctrl+Shift+Z" sets both flags and
  // leaves "Z", while "ctrl+z" would stay whole as the name. The 5 and 6 are the lengths of the
  // two prefixes.
  for (bool more = true; more;) {
    more = false;
    if (rest.starts_with("Ctrl+")) {
      key.ctrl = true;
      rest.remove_prefix(5);
      more = true;
    } else if (rest.starts_with("Shift+")) {
      key.shift = true;
      rest.remove_prefix(6);
      more = true;
    }
  }
  key.name = std::string(rest);
  return key;
}

}  // namespace quorrel
