// Makes the game's desktop icon from the home screen's motif: the cut square on a dark ink tile,
// as an SVG and as PNGs at the hicolor theme's sizes. The SVG and every PNG come from one list of
// rounded rectangles, so they show the same picture; each PNG is drawn at its own size with
// exact edge coverage, so small sizes stay sharp. Deterministic: a second run writes the same
// files.
//
//   quorrel-make-icon OUTPUT_FOLDER NAME SIZE...
//     writes OUTPUT_FOLDER/NAME.svg and OUTPUT_FOLDER/<N>x<N>/NAME.png for each SIZE N

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/palette.h"
#include "platform/sdl/png_file.h"
#include "ui/motif.h"

namespace {

using quorrel::Color;
namespace palette = quorrel::palette;
namespace motif = quorrel::motif;

constexpr float kCanvas = 256;  // the icon's units; origin top left, y down
constexpr int kLargestSize = 4096;

// A rounded rectangle filled with one colour, or with a vertical gradient from `color` at its top
// to `bottom` at its foot; `blur` softens its edge over that many units (shadows).
struct Shape {
  float x, y, width, height, radius;
  Color color;
  Color bottom;
  float blur = 0;
  bool gradient = false;
};

std::vector<Shape> IconShapes() {
  std::vector<Shape> shapes;
  // The tile: an outline ring, then the ink background inside it.
  const float tile = 16, tileSide = kCanvas - 2 * tile, ring = 3;
  shapes.push_back({tile, tile, tileSide, tileSide, 52, palette::kOutline, {}, 0, false});
  shapes.push_back({tile + ring, tile + ring, tileSide - 2 * ring, tileSide - 2 * ring, 52 - ring,
                    palette::kBackgroundTop, palette::kBackgroundBottom, 0, true});
  // The motif, centred on the tile; its y axis points up, the icon's down.
  const float side = 168, scale = side / motif::kSide, origin = (kCanvas - side) / 2;
  std::vector<Shape> pieces;
  for (const motif::Piece& p : motif::kPieces) {
    const float inset = motif::kInset * scale;
    const float x = origin + p.cut.x * scale + inset;
    const float y = origin + (motif::kSide - p.cut.y - p.cut.height) * scale + inset;
    pieces.push_back({x,
                      y,
                      p.cut.width * scale - 2 * inset,
                      p.cut.height * scale - 2 * inset,
                      motif::kRadius * scale,
                      palette::kAccents[p.accent],
                      {},
                      0,
                      false});
  }
  // The soft shadow under each piece, in the two layers the game draws under cards.
  const float drop = -palette::kShadowOffset.y * scale;
  for (const Shape& p : pieces) {
    shapes.push_back({p.x - 1,
                      p.y + drop - 1,
                      p.width + 2,
                      p.height + 2,
                      p.radius + 1,
                      palette::kShadowFar,
                      {},
                      6,
                      false});
    shapes.push_back(
        {p.x, p.y + drop, p.width, p.height, p.radius, palette::kShadowNear, {}, 3, false});
  }
  shapes.insert(shapes.end(), pieces.begin(), pieces.end());
  return shapes;
}

// Signed distance from (px, py) to the rounded rectangle's edge, negative inside.
float Distance(const Shape& s, float px, float py) {
  const float r = std::min(s.radius, std::min(s.width, s.height) / 2);
  const float qx = std::abs(px - (s.x + s.width / 2)) - (s.width / 2 - r);
  const float qy = std::abs(py - (s.y + s.height / 2)) - (s.height / 2 - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

Color ColorAt(const Shape& s, float py) {
  if (!s.gradient) return s.color;
  const float t = std::clamp((py - s.y) / s.height, 0.0f, 1.0f);
  return {s.color.r + (s.bottom.r - s.color.r) * t, s.color.g + (s.bottom.g - s.color.g) * t,
          s.color.b + (s.bottom.b - s.color.b) * t, s.color.a + (s.bottom.a - s.color.a) * t};
}

// The shapes drawn over a clear square of `size` pixels, as rows of RGBA from the top.
std::vector<std::uint8_t> Draw(const std::vector<Shape>& shapes, int size) {
  const float unitsPerPixel = kCanvas / static_cast<float>(size);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      const float px = (static_cast<float>(column) + 0.5f) * unitsPerPixel;
      const float py = (static_cast<float>(row) + 0.5f) * unitsPerPixel;
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied
      for (const Shape& s : shapes) {
        const float edge = std::max(unitsPerPixel, s.blur);
        const float coverage = std::clamp(0.5f - Distance(s, px, py) / edge, 0.0f, 1.0f);
        const Color c = ColorAt(s, py);
        const float alpha = c.a * coverage;
        r = c.r * alpha + r * (1 - alpha);
        g = c.g * alpha + g * (1 - alpha);
        b = c.b * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(row) * size + column) * 4];
      const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      };
      out[0] = byte(a > 0 ? r / a : 0);
      out[1] = byte(a > 0 ? g / a : 0);
      out[2] = byte(a > 0 ? b / a : 0);
      out[3] = byte(a);
    }
  }
  return rgba;
}

std::string Hex(const Color& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return text;
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Svg(const std::vector<Shape>& shapes) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n  <defs>\n";
  int gradients = 0;
  for (const Shape& s : shapes) {
    if (!s.gradient) continue;
    svg += "    <linearGradient id=\"g" + std::to_string(gradients++) +
           "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
           Hex(s.color) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(s.bottom) +
           "\"/></linearGradient>\n";
  }
  for (float blur : {3.0f, 6.0f}) {
    // Half the edge width as the deviation: about the falloff the PNGs draw.
    svg += "    <filter id=\"b" + Number(blur) +
           "\" x=\"-25%\" y=\"-25%\" width=\"150%\" height=\"150%\"><feGaussianBlur "
           "stdDeviation=\"" +
           Number(blur / 2) + "\"/></filter>\n";
  }
  svg += "  </defs>\n";
  gradients = 0;
  for (const Shape& s : shapes) {
    const float r = std::min(s.radius, std::min(s.width, s.height) / 2);
    svg += "  <rect x=\"" + Number(s.x) + "\" y=\"" + Number(s.y) + "\" width=\"" +
           Number(s.width) + "\" height=\"" + Number(s.height) + "\" rx=\"" + Number(r) + "\"";
    svg += s.gradient ? " fill=\"url(#g" + std::to_string(gradients++) + ")\""
                      : " fill=\"" + Hex(s.color) + "\"";
    if (s.color.a < 1) svg += " fill-opacity=\"" + Number(s.color.a) + "\"";
    if (s.blur > 0) svg += " filter=\"url(#b" + Number(s.blur) + ")\"";
    svg += "/>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > kLargestSize) {
      std::fprintf(stderr, "quorrel-make-icon: a size is 1 to %d pixels, not %s\n", kLargestSize,
                   argv[i]);
      return 2;
    }
    sizes.push_back(size);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: quorrel-make-icon OUTPUT_FOLDER NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string name = argv[2];
  const std::vector<Shape> shapes = IconShapes();
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  std::ofstream svg(folder / (name + ".svg"), std::ios::binary);
  svg << Svg(shapes);
  if (!svg.flush()) {
    std::fprintf(stderr, "quorrel-make-icon: cannot write %s.svg in %s\n", name.c_str(),
                 folder.c_str());
    return 1;
  }
  for (int size : sizes) {
    const std::filesystem::path sized =
        folder / (std::to_string(size) + "x" + std::to_string(size));
    std::filesystem::create_directories(sized, made);
    const std::vector<std::uint8_t> rgba = Draw(shapes, size);
    const quorrel::Result<void> written =
        quorrel::sdl::WritePng((sized / (name + ".png")).string(), size, size, rgba.data());
    if (!written) {
      std::fprintf(stderr, "quorrel-make-icon: %s\n", written.error().c_str());
      return 1;
    }
  }
  return 0;
}
