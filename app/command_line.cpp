/*
 * Turns the program's arguments into an AppOptions, or into a message about the first thing wrong
 * with them. ParseCommandLine handles the plain switches itself and looks up options with a value
 * in the ValueOptions table, whose entries check the text and store it. Rules that involve two
 * options are tested only after the loop, so the order of the arguments does not matter to them.
 * UsageText is written by hand and does not read the table, so a new or changed option has to be
 * entered there as well.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace quorrel {

namespace {

// Accepts the text only if the number fills it completely: "12" passes, while "12px", " 12" and
// "+12" fail, as does a value too large for T. On "12px" `out` already holds 12 although the
// result is false, so callers must go by the result.
template <typename T>
bool ParseNumber(const std::string& text, T* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first lower-case x: "360x640" gives 360 and 640. "360x" fails on the empty second
// half, and "1x2x3" fails because "2x3" is not one number.
bool ParseSize(const std::string& text, int* width, int* height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
         *width > 0 && *height > 0;
}

// Applies the value of one option, or says why the value is not usable.
using ValueOption = std::function<Result<void>(AppOptions&, const std::string&)>;

// Built on the first call and shared afterwards, so iterators from separate calls belong to the
// same map and can be compared. Keys include the dashes. The handlers never see an empty value,
// because ParseCommandLine refuses it first.
const std::map<std::string, ValueOption>& ValueOptions() {
  static const std::map<std::string, ValueOption> options = {
      {"--fixed-dt",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         float dt = 0;
         // from_chars also reads "nan", which would slip past both range comparisons since each is
         // false for it; the isfinite test stops it.
         if (!ParseNumber(v, &dt) || !std::isfinite(dt) || dt <= 0 || dt > 10) {
           return Error{"--fixed-dt wants seconds per frame above 0 and at most 10, not \"" + v +
                        "\""};
         }
         o.fixedDt = dt;
         return {};
       }},
      {"--frames",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         long n = 0;
         if (!ParseNumber(v, &n) || n < 1) {
           return Error{"--frames wants a whole number of frames of at least 1, not \"" + v + "\""};
         }
         o.frames = n;
         return {};
       }},
      {"--script",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         // Paths are stored as typed. Nothing is opened here, so a missing file only shows when
         // the path is used.
         o.scriptPath = v;
         return {};
       }},
      {"--screenshot",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         o.screenshotPath = v;
         return {};
       }},
      {"--data-dir",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         o.dataDir = v;
         return {};
       }},
      {"--content-dir",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         o.contentDir = v;
         return {};
       }},
      {"--edit",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         o.editPath = v;
         return {};
       }},
      {"--grid",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         long n = 0;
         // The range is tested on the long, before the narrowing to int. The minimum of 1 also
         // keeps 0 free to mean that no grid was given.
         if (!ParseNumber(v, &n) || n < 1 || n > 32) {
           return Error{"--grid wants a whole number of cells from 1 to 32, not \"" + v + "\""};
         }
         o.editGrid = static_cast<int>(n);
         return {};
       }},
      {"--level",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         o.levelPath = v;
         return {};
       }},
      {"--size",
       [](AppOptions& o, const std::string& v) -> Result<void> {
         // Writes straight into the options, perhaps only the width before it fails; that does no
         // harm because an error discards the whole AppOptions.
         if (!ParseSize(v, &o.width, &o.height)) {
           return Error{"--size wants WIDTHxHEIGHT in pixels, for example 360x640, not \"" + v +
                        "\""};
         }
         if (o.width > kMaxOutputSide || o.height > kMaxOutputSide) {
           return Error{"--size allows at most " + std::to_string(kMaxOutputSide) +
                        " pixels on a side, not \"" + v + "\""};
         }
         return {};
       }},
  };
  return options;
}

}  // namespace

Result<AppOptions> ParseCommandLine(const std::vector<std::string>& args) {
  AppOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Unset means no "=" was present, which differs from the empty value of "--frames=".
    std::optional<std::string> value;
    // Only the first "=" separates, so "--data-dir=a=b" gives the value "a=b". The value must be
    // taken before the name is cut short, or it would be lost.
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--offscreen" || name == "--skip-loading" || name == "--help" || name == "-h" ||
        name == "--version" || name == "--watch") {
      if (value) return Error{name + " takes no value"};
      if (name == "--offscreen") o.offscreen = true;
      if (name == "--skip-loading") o.skipLoading = true;
      // Help is only recorded and parsing goes on, so an unknown option after --help still makes
      // the line fail.
      if (name == "--help" || name == "-h") o.help = true;
      if (name == "--version") o.version = true;
      if (name == "--watch") o.watchLevel = true;
      continue;
    }
    // Looked up before a value is fetched, so an unknown option is reported as such and args[i] in
    // the message is still the option itself.
    const auto option = ValueOptions().find(name);
    if (option == ValueOptions().end())
      return Error{"unknown option \"" + args[i] + "\" (see --help)"};
    if (!value) {
      if (i + 1 >= args.size()) return Error{name + " needs a value"};
      // The next argument is taken whatever it looks like, so "--frames -5" reaches the range
      // check of --frames. Advancing i keeps the loop from reading the value as an option.
      value = args[++i];
    }
    // Catches "--frames=" as well as an empty argument after the name.
    if (value->empty()) return Error{name + " needs a value"};
    // A repeated option overwrites the earlier one: "--frames 5 --frames 9" leaves 9.
    QUORREL_TRY(option->second(o, *value));
  }
  if (!o.editPath.empty() && !o.levelPath.empty())
    return Error{"--edit and --level do not go together"};
  // Above 0 can only mean --grid was given, as its handler refuses anything below 1.
  if (o.editGrid > 0 && o.editPath.empty()) return Error{"--grid needs --edit FILE"};
  if (o.watchLevel && o.levelPath.empty()) return Error{"--watch needs --level FILE"};
  return o;
}

// The limits and defaults are repeated here as plain text, such as the 1 to 32 of --grid, and must
// follow the checks when those change.
std::string UsageText() {
  return "Usage: quorrel [options]\n"
         "Quorrel, a polygon dissection puzzle: drag the pieces from the tray onto the board,\n"
         "where they snap to whole cells; a level is solved when every piece lies on the board.\n"
         "\n"
         "Options:\n"
         "  --offscreen          draw without a display (SDL's offscreen driver, software "
         "renderer)\n"
         "  --skip-loading       open on the home screen, without the loading screen\n"
         "  --fixed-dt SECONDS   advance every frame by SECONDS instead of the measured time\n"
         "  --frames N           run N frames, then quit cleanly\n"
         "  --script FILE        play timed pointer, key and screenshot commands from FILE\n"
         "  --screenshot PATH    write the last frame as a PNG to PATH\n"
         "  --size WxH           window or offscreen size in pixels (default: fit the display;\n"
         "                       offscreen 720x1280)\n"
         "  --data-dir DIR       keep the save file and preferences in DIR\n"
         "  --content-dir DIR    read the game's content from DIR\n"
         "  --level FILE         open the level FILE straight on the board (progress goes to a\n"
         "                       temporary data folder unless --data-dir is given)\n"
         "  --watch              with --level: set the board up again when FILE changes\n"
         "  --edit FILE          the level editor: draw FILE's pieces on the grid and save it\n"
         "  --grid N             with --edit, for a new FILE: cells a side, 1 to 32 (default 4)\n"
         "  --version            print the version and quit\n"
         "  --help               print this text and quit\n";
}

}  // namespace quorrel
