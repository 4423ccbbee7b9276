// quorrel-levels import FILE.svg --grid N -o OUT.json: a drawing made elsewhere turned into a
// level: each closed shape (polygon, rect, or path of straight lines) one piece, its corners
// snapped to the nearest points of an N × N grid laid over the drawing; refused, with what is
// wrong, when the pieces do not tile the board.

#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/outline_level.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json_value.h"
#include "platform/xml.h"
#include "puzzle/level_check.h"
#include "puzzle/level_data.h"
#include "tools/command_registry.h"

namespace quorrel::tools {
namespace {

namespace fs = std::filesystem;

// A drawing past this is no hand-made dissection.
constexpr std::size_t kMaxDrawingBytes = std::size_t{16} << 20;

// Filled by the command-line parser and read by RunImport; the parser keeps grid within 1 to 256,
// so the 0 here never reaches the division in Snapped.
struct ImportOptions {
  std::string input;
  std::string output;
  int grid = 0;
  bool overwrite = false;
};

using Outline = std::vector<Vector2>;  // drawing units, y down, in order around the shape

struct Shape {
  std::string what;  // "path 3" (the element and its place among the shapes), for messages
  Outline outline;
};

// The numbers of an attribute such as points="1,2 3,4" or a path's data, in order; none when a
// piece of it is no number.
std::optional<std::vector<double>> Numbers(std::string_view text) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
      ++at;
      continue;
    }
    // strtod needs a string that ends in a NUL, which a view does not promise, so a short stretch
    // is copied; the limit of 64 keeps a long attribute from being copied whole for each number.
    const std::string rest(text.substr(at, 64));
    char* end = nullptr;
    const double value = std::strtod(rest.c_str(), &end);
    // No character used means the text here is no number, and going on would loop for ever at the
    // same place. Words such as "inf" and values too large for a double are refused by the second
    // test.
    if (end == rest.c_str() || !std::isfinite(value)) return std::nullopt;
    numbers.push_back(value);
    // Moves on by what strtod used, so numbers need no separator between them: "10-5" gives 10 and
    // then -5.
    at += static_cast<std::size_t>(end - rest.c_str());
  }
  return numbers;
}

// A path of straight lines: M, L, H, V and Z, absolute or relative. Curves and arcs have no
// corners to snap, so they are refused by name.
Result<Outline> PathOutline(const std::string& data) {
  Outline outline;
  // The pen's place, kept across commands: relative moves add to it, and H and V change one
  // coordinate and leave the other as it was.
  Vector2 at{0, 0};
  std::size_t i = 0;
  char command = 0;
  bool closed = false;
  const auto isCommand = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  while (i < data.size()) {
    if (isCommand(data[i])) {
      // The letter stays in force until the next one, so the numbers that follow are read under
      // it.
      command = data[i++];
      if (std::string("MmLlHhVvZz").find(command) == std::string::npos)
        return Error{
            Format("it has a \"{0}\" (curve or arc); draw pieces with straight lines", command)};
      if (command == 'Z' || command == 'z') {
        // Only white space may follow the Z, because an outline holds one closed shape and a
        // second one would be joined to it.
        if (i < data.size() && data.find_first_not_of(" \t\r\n", i) != std::string::npos)
          return Error{"it holds more than one closed shape; make each piece a path of its own"};
        closed = true;
      }
      continue;
    }
    std::size_t end = i;
    while (end < data.size() && !isCommand(data[end])) ++end;
    // Takes everything up to the next letter as one run of numbers, which the loop below splits
    // into steps.
    const auto numbers = Numbers(std::string_view(data).substr(i, end - i));
    i = end;
    if (!numbers) return Error{"its data holds something that is no number"};
    // A run of mere spaces or commas, such as the line end after a closing Z, has to be passed
    // over before the command is checked, or it would be refused as numbers under Z.
    if (numbers->empty()) continue;
    const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    // H and V take one number a corner, the others a pair, so "L 1 2 3" fails the remainder test
    // below and b is never read past the end of the list.
    const std::size_t step = (kind == 'H' || kind == 'V') ? 1 : 2;
    if (kind == 0 || kind == 'Z' || numbers->size() % step != 0)
      return Error{"its data has numbers without a command to go with them"};
    // Each step starts from the corner before it: from (0,0), "l 10 0 0 10" gives (10,0) and then
    // (10,10).
    for (std::size_t n = 0; n < numbers->size(); n += step) {
      const float a = static_cast<float>((*numbers)[n]);
      const float b = step == 2 ? static_cast<float>((*numbers)[n + 1]) : 0.0f;
      if (kind == 'H') {
        at.x = relative ? at.x + a : a;
      } else if (kind == 'V') {
        at.y = relative ? at.y + a : a;
      } else {
        at = relative ? Vector2{at.x + a, at.y + b} : Vector2{a, b};
      }
      if (kind == 'M' && !outline.empty())
        return Error{"it holds more than one shape; make each piece a path of its own"};
      outline.push_back(at);
    }
  }
  (void)closed;  // an open path closes itself, as an SVG fill does
  // May be empty, as for a path without data; RunImport refuses an outline with fewer than three
  // corners after snapping.
  return outline;
}

// Gives the corners in the drawing's own units. Shapes passes in only polygons, rects and paths,
// so whatever is neither of the first two is read as a path.
Result<Outline> ElementOutline(const XmlElement& element) {
  const std::string_view kind = element.LocalName();
  if (!element.Attribute("transform").empty())
    return Error{"it has a transform; apply it in the drawing program first"};
  if (kind == "rect") {
    const auto x = Numbers(element.Attribute("x")), y = Numbers(element.Attribute("y"));
    const auto w = Numbers(element.Attribute("width")), h = Numbers(element.Attribute("height"));
    // Only a bare number will do: "100%" or "3cm" leaves characters that Numbers refuses, and an
    // empty attribute gives a list of size 0.
    if (!w || !h || w->size() != 1 || h->size() != 1) return Error{"it needs a width and a height"};
    const float x0 = x && x->size() == 1 ? static_cast<float>((*x)[0]) : 0.0f;
    const float y0 = y && y->size() == 1 ? static_cast<float>((*y)[0]) : 0.0f;
    const float x1 = x0 + static_cast<float>((*w)[0]), y1 = y0 + static_cast<float>((*h)[0]);
    // The corners go round the edge, not in rows; another order would make the sides cross.
    return Outline{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  }
  if (kind == "polygon") {
    const auto numbers = Numbers(element.Attribute("points"));
    // An odd count leaves an x without its y. An empty list passes here and is refused after
    // snapping, for want of corners.
    if (!numbers || numbers->size() % 2 != 0) return Error{"its points are not pairs of numbers"};
    Outline outline;
    for (std::size_t i = 0; i + 1 < numbers->size(); i += 2)
      outline.push_back({static_cast<float>((*numbers)[i]), static_cast<float>((*numbers)[i + 1])});
    return outline;
  }
  return PathOutline(element.Attribute("d"));
}

// Every polygon, rect and path of the drawing in document order (groups are entered; a group's
// transform is refused like an element's).
Result<std::vector<Shape>> Shapes(const XmlElement& root) {
  std::vector<Shape> shapes;
  // Problems are gathered rather than returned at once, so one run can name several shapes to
  // mend.
  std::vector<std::string> errors;
  // A std::function because the lambda calls itself for nested groups and needs a name it can
  // capture.
  const std::function<void(const XmlElement&)> walk = [&](const XmlElement& element) {
    for (const XmlElement& child : element.children) {
      const std::string_view kind = child.LocalName();
      if (kind == "g") {
        if (!child.Attribute("transform").empty()) {
          errors.push_back("a group has a transform; apply it in the drawing program first");
          // The group is skipped whole, so the shapes inside it add no messages of their own.
          continue;
        }
        walk(child);
      } else if (kind == "polygon" || kind == "rect" || kind == "path") {
        // Counts refused elements as well as accepted ones: after one good polygon and one refused
        // circle, the next path is "path 3".
        const std::string what = Format("{0} {1}", kind, shapes.size() + errors.size() + 1);
        Result<Outline> outline = ElementOutline(child);
        if (outline) {
          shapes.push_back({what, std::move(outline).value()});
        } else {
          errors.push_back(Format("{0}: {1}", what, outline.error()));
        }
      } else if (kind == "polyline" || kind == "circle" || kind == "ellipse" || kind == "line") {
        errors.push_back(
            Format("a {0} is no closed shape of straight lines; it is left out", kind));
      }
    }
  };
  walk(root);
  // A single problem refuses the whole drawing, even when other shapes were read well.
  if (!errors.empty()) {
    std::string text;
    for (const std::string& e : errors) text += (text.empty() ? "" : "\n") + e;
    return Error{text};
  }
  if (shapes.empty()) return Error{"the drawing has no polygon, rect or path"};
  return shapes;
}

struct Frame {
  float x = 0, y = 0, width = 0, height = 0;  // the drawing's area, in its own units
};

Result<Frame> DrawingFrame(const XmlElement& root) {
  if (root.LocalName() != "svg") return Error{"the file is no SVG drawing (its root is not <svg>)"};
  Frame frame;
  // The viewBox comes first because the shapes' coordinates are given in its units; without four
  // numbers there, width and height serve, with the origin at (0,0).
  if (const auto box = Numbers(root.Attribute("viewBox")); box && box->size() == 4) {
    frame = {static_cast<float>((*box)[0]), static_cast<float>((*box)[1]),
             static_cast<float>((*box)[2]), static_cast<float>((*box)[3])};
  } else {
    const auto w = Numbers(root.Attribute("width")), h = Numbers(root.Attribute("height"));
    if (!w || !h || w->size() != 1 || h->size() != 1)
      return Error{"the drawing has neither a viewBox nor a plain width and height"};
    frame.width = static_cast<float>((*w)[0]);
    frame.height = static_cast<float>((*h)[0]);
  }
  // Allows a difference of a thousandth of the width, for rounding in drawing programs: 100 ×
  // 100.05 passes, 100 × 100.2 does not. Snapped relies on the width being above zero and uses it
  // for both directions.
  if (!(frame.width > 0) || std::fabs(frame.width - frame.height) > 1e-3f * frame.width)
    return Error{Format("the drawing is {0} × {1}; a board is square", frame.width, frame.height)};
  return frame;
}

// The outline on the grid: corners snapped to the nearest grid points (y up), repeats and
// corners on a straight line dropped.
std::vector<Vector2> Snapped(const Outline& outline, const Frame& frame, int grid) {
  const float cell = frame.width / static_cast<float>(grid);
  std::vector<Vector2> points;
  for (const Vector2& p : outline) {
    // With a frame of 100 from (0,0) and a grid of 10, a cell is 10 units, so (23,48) becomes x 2
    // and y 10 - 5 = 5. The subtraction turns the drawing's downward y into the board's upward
    // one.
    const Vector2 q{std::round((p.x - frame.x) / cell),
                    static_cast<float>(grid) - std::round((p.y - frame.y) / cell)};
    if (points.empty() || q.x != points.back().x || q.y != points.back().y) points.push_back(q);
  }
  // The loop above compares neighbours only, so an outline that returns to its first corner at the
  // end still has that corner twice.
  while (points.size() > 1 && points.front().x == points.back().x &&
         points.front().y == points.back().y)
    points.pop_back();
  // Passes repeat until one drops nothing, since removing a corner gives its neighbours a new line
  // to be judged by, and the index then steps over the corner that moved into the gap.
  for (bool dropped = true; dropped && points.size() >= 3;) {
    dropped = false;
    for (std::size_t i = 0; i < points.size() && points.size() >= 3; ++i) {
      const Vector2 a = points[(i + points.size() - 1) % points.size()];
      const Vector2 b = points[i];
      const Vector2 c = points[(i + 1) % points.size()];
      // Twice the area of the triangle a, b, c; zero means b lies on the line through the other
      // two. Of (0,0), (1,0), (2,0), (2,2), the second goes. Grid points on the board are whole
      // numbers up to 256, so the float result is exact and needs no tolerance.
      if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) == 0) {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
      }
    }
  }
  return points;
}

int ImportUsage(const std::string& problem) {
  std::cerr << "quorrel-levels import: " << problem << '\n';
  return kExitUsage;
}

// Takes the drawing through frame, shapes, snapped outlines and level text, each stage needing the
// one before. Trouble with files, the XML or the frame goes to standard error with the usage exit
// code; trouble with the pieces goes to standard output with the problems exit code.
int RunImport(const ImportOptions& o) {
  if (fs::path(o.output).extension() != ".json")
    return ImportUsage(Format("{0}: a level file's name ends in .json", o.output));
  std::error_code ec;
  if (!o.overwrite && fs::exists(o.output, ec))
    return ImportUsage(Format("{0} exists; give --overwrite to replace it", o.output));
  const Result<std::string> text = files::ReadText(o.input, kMaxDrawingBytes);
  if (!text) return ImportUsage(Format("{0}: {1}", o.input, text.error()));
  Result<XmlElement> root = ParseXml(text.value());
  if (!root) return ImportUsage(Format("{0}: {1}", o.input, root.error()));
  const Result<Frame> frame = DrawingFrame(root.value());
  if (!frame) return ImportUsage(Format("{0}: {1}", o.input, frame.error()));
  Result<std::vector<Shape>> shapes = Shapes(root.value());
  if (!shapes) {
    std::cout << o.input << ": " << shapes.error() << "\nnothing written\n";
    return kExitProblems;
  }

  std::vector<std::string> problems;
  std::vector<PieceOutlinePoints> outlines;
  for (const Shape& shape : shapes.value()) {
    std::vector<Vector2> points = Snapped(shape.outline, frame.value(), o.grid);
    if (points.size() < 3) {
      problems.push_back(
          Format("{0}: it shrinks to a line or a point on a grid of {1}; draw it "
                 "bigger or give a finer --grid",
                 shape.what, o.grid));
      // Goes on to the next shape so that each one too small for the grid is named in the same
      // run.
      continue;
    }
    outlines.push_back(std::move(points));
  }
  std::string level;
  // The level is built only when no shape was dropped above, as a missing piece would bring up
  // further problems that merely follow from it.
  if (problems.empty()) {
    Result<std::string> made = LevelTextFromOutlines(o.grid, outlines, NowMilliseconds());
    if (!made) {
      problems.push_back(made.error());
    } else {
      level = std::move(made).value();
      // The finished text is loaded back as a level and checked in that form, so the check covers
      // what will be written, not just the outlines.
      LevelData data(MakeTextResource(o.output, level), "import", 0);
      for (const LevelProblem& p : CheckLevel(data)) problems.push_back(p.ToString());
    }
  }
  if (!problems.empty()) {
    for (const std::string& p : problems) std::cout << o.input << ": " << p << '\n';
    std::cout << "nothing written\n";
    return kExitProblems;
  }
  // Comes after every check, so a refused drawing leaves an output file given with --overwrite as
  // it was.
  if (Result<void> written = files::WriteText(o.output, level); !written)
    return ImportUsage(Format("{0}: {1}", o.output, written.error()));
  std::cout << Format("{0}: {1} pieces on a board of {2} × {2}\n", o.output, outlines.size(),
                      o.grid);
  return kExitOk;
}

const RegisterCommand kImport{ToolCommand{
    "import",
    "Turn an SVG drawing of pieces (polygons, rects, paths of straight lines) into a level file",
    [](CLI::App& sub) -> std::function<int()> {
      // Shared, because the parser fills these options after this function has returned and the
      // returned callback reads them later still; a local object would be gone by then.
      auto o = std::make_shared<ImportOptions>();
      sub.add_option("FILE", o->input, "the SVG drawing; its square viewBox is the board")
          ->required();
      sub.add_option("--grid", o->grid, "cells on a side of the board, 1 to 256")
          ->required()
          ->check(CLI::Range(1, 256));
      sub.add_option("-o,--output", o->output, "the level file to write (.json)")->required();
      sub.add_flag("--overwrite", o->overwrite, "replace the output when it exists");
      return [o] { return RunImport(*o); };
    }}};

}  // namespace
}  // namespace quorrel::tools
