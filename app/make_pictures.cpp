// Makes the piece pictures in content/pictures/: a few square pictures drawn from gradients and
// patterns, so the game ships pictures that are entirely its own. Deterministic: running it again
// writes the same files.
//
//   quorrel-make-pictures [OUTPUT_FOLDER]     (default: content/pictures)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/png_file.h"

namespace {

constexpr int kSize = 512;
constexpr float kPi = 3.14159265358979f;

struct Rgb {
  float r, g, b;
};

// t is clamped, so a weight outside 0..1 gives a or b itself, not a colour beyond them.
Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f};
}

// Rises from 0 at edge0 to 1 at edge1 with a level slope at both ends; Smooth(0.12, 0.14, 0.13) is
// about 0.5. The edges must differ, as their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A cheap hash for stars and speckles.
float Hash(int x, int y) {
  // Unsigned arithmetic wraps by definition, so a cell gets the same value on each run. The result
  // lies in 0..1, both ends included.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h ^ (h >> 16)) / 4294967295.0f;
}

// Each picture is a colour at (u, v) in 0..1, v upward.
using Shader = std::function<Rgb(float u, float v)>;

Rgb Sunset(float u, float v) {
  Rgb sky = Mix(Hex(0xff9a5a), Hex(0x5b2a86), Smooth(0.35f, 1.0f, v));
  const float sun = std::hypot(u - 0.5f, v - 0.55f);
  // The sun is the first argument: full within 0.12 of its centre, gone from 0.14 outward, with a
  // soft rim between.
  sky = Mix(Hex(0xffe6a0), sky, Smooth(0.12f, 0.14f, sun));
  sky = Mix(sky, Mix(sky, Hex(0xfff1c8), 0.35f), 1 - Smooth(0.14f, 0.3f, sun));
  const float far = 0.42f + 0.05f * std::sin(u * 9.0f + 1.0f) + 0.03f * std::sin(u * 23.0f);
  const float near = 0.28f + 0.07f * std::sin(u * 5.0f + 2.5f) + 0.02f * std::sin(u * 31.0f);
  // The near ridge is tested first because it covers the far one. That also keeps the next divisor
  // positive: a point that gets there and passes its test has near <= v < far, even where the
  // ridges cross.
  if (v < near) return Mix(Hex(0x2a1440), Hex(0x401c52), v / near);
  if (v < far) return Mix(Hex(0x6b2f6b), Hex(0x8c3f6e), (v - near) / (far - near));
  return sky;
}

Rgb Ocean(float u, float v) {
  const float d = std::hypot(u - 0.2f, v - 0.85f);
  // Rings around (0.2, 0.85), about 0.13 apart (2 pi / 48), bent by the inner sine so that they
  // look like waves, not circles.
  const float wave = 0.5f + 0.5f * std::sin(d * 48.0f - 6.0f * std::sin(u * 6.0f + v * 4.0f));
  Rgb base = Mix(Hex(0x0b3d6b), Hex(0x23a6a0), Smooth(0.0f, 1.1f, 1.0f - d));
  base = Mix(base, Hex(0xbff3ea), 0.28f * Smooth(0.75f, 1.0f, wave));
  return Mix(base, Hex(0x061f3a), 0.35f * Smooth(0.6f, 1.3f, d));
}

Rgb Meadow(float u, float v) {
  Rgb sky = Mix(Hex(0xc9ecff), Hex(0x4f9fe0), v);
  // Two soft blobs, wider than they are high because v has the larger factors. Their sum can pass
  // 1 where they overlap, hence the min below.
  const float cloud =
      std::exp(-std::pow((u - 0.3f) * 6.0f, 2.0f) - std::pow((v - 0.82f) * 14.0f, 2.0f)) +
      std::exp(-std::pow((u - 0.72f) * 5.0f, 2.0f) - std::pow((v - 0.9f) * 16.0f, 2.0f));
  sky = Mix(sky, Hex(0xffffff), std::min(1.0f, cloud));
  const float hills[3] = {0.62f + 0.06f * std::sin(u * 4.0f + 0.5f),
                          0.45f + 0.08f * std::sin(u * 3.0f + 2.0f),
                          0.25f + 0.07f * std::sin(u * 5.0f + 4.0f)};
  const Rgb greens[3] = {Hex(0x8fcf6a), Hex(0x5fae48), Hex(0x3b8a3a)};
  Rgb colour = sky;
  // Runs from the farthest hill to the nearest, and each hit overwrites the colour, so the nearest
  // hill covering the point wins.
  for (int i = 0; i < 3; ++i) {
    if (v < hills[i]) {
      colour = Mix(greens[i], Hex(0x1f5a2a), 0.4f * (hills[i] - v));
      // Rows of flowers on the nearest hill.
      if (i == 2 && Hash(static_cast<int>(u * 90), static_cast<int>(v * 90)) > 0.93f) {
        colour = Mix(colour, Hex(0xffe45c), 0.8f);
      }
    }
  }
  return colour;
}

Rgb Mosaic(float u, float v) {
  // Truchet tiles: quarter circles in each cell, turned by a hash.
  constexpr int kCells = 8;
  const float x = u * kCells;
  const float y = v * kCells;
  const int cx = static_cast<int>(x);
  const int cy = static_cast<int>(y);
  float fx = x - static_cast<float>(cx);
  const float fy = y - static_cast<float>(cy);
  // Mirroring the cell moves its two arcs from one pair of opposite corners to the other. With
  // radius 0.5 they meet the cell's sides at the midpoints either way, so lines join across
  // neighbouring cells.
  if (Hash(cx, cy) > 0.5f) fx = 1 - fx;
  const float d =
      std::min(std::fabs(std::hypot(fx, fy) - 0.5f), std::fabs(std::hypot(1 - fx, 1 - fy) - 0.5f));
  const Rgb warm = Mix(Hex(0xf6c453), Hex(0xe0603a), 0.5f + 0.5f * std::sin((u + v) * kPi * 1.5f));
  const Rgb ground = Mix(Hex(0x1e3b4f), Hex(0x2f5d62), v);
  const float line = 1 - Smooth(0.07f, 0.1f, d);
  return Mix(ground, warm, line);
}

Rgb Aurora(float u, float v) {
  // Lighter than a real night sky: a piece cut from its lower part must stand out on the tray.
  Rgb night = Mix(Hex(0x26306e), Hex(0x2c2470), v);
  // These cells are exactly the output's pixels, so all four samples of a pixel agree and a star
  // is one whole pixel.
  const int sx = static_cast<int>(u * kSize);
  const int sy = static_cast<int>(v * kSize);
  if (Hash(sx, sy) > 0.9975f) night = Mix(night, Hex(0xffffff), 0.9f);
  for (int band = 0; band < 3; ++band) {
    const float b = static_cast<float>(band);
    // The bands sit around 0.55, 0.67 and 0.79; the larger factor in the glow makes each higher
    // one thinner.
    const float centre = 0.55f + 0.12f * b + 0.08f * std::sin(u * (5.0f + b * 2.0f) + b);
    const float glow = std::exp(-std::pow((v - centre) * (9.0f + 3.0f * b), 2.0f));
    const float curtain = 0.6f + 0.4f * std::sin(u * 60.0f + std::sin(u * 7.0f + b) * 4.0f);
    const Rgb tint = band == 1 ? Hex(0xa35cff) : Hex(0x3dffa8);
    night = Mix(night, tint, glow * curtain * 0.8f);
  }
  const float ground = 0.12f + 0.02f * std::sin(u * 17.0f);
  return v < ground ? Hex(0x33496a) : night;
}

Rgb Candy(float u, float v) {
  // One stripe pair spans 1/7 of u + v, so 14 pairs cross the picture diagonally.
  const float stripe = 0.5f + 0.5f * std::sin((u + v) * kPi * 14.0f);
  const Rgb a = Mix(Hex(0xffb3c7), Hex(0xb8e1ff), u);
  const Rgb b = Mix(Hex(0xfff0b3), Hex(0xd4b8ff), v);
  Rgb colour = Mix(a, b, Smooth(0.45f, 0.55f, stripe));
  const float glow = std::hypot(u - 0.65f, v - 0.35f);
  // The weight runs from 0.4 at the glow's centre to 1 at distance 0.45, so the centre is 60%
  // white and never fully white.
  colour = Mix(Hex(0xffffff), colour, Smooth(0.0f, 0.45f, glow) * 0.6f + 0.4f);
  return colour;
}

bool Write(const std::string& path, const Shader& shader) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // 2 × 2 samples per pixel keep the edges smooth.
      Rgb sum{0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        // s % 2 picks the left or right sample and s / 2 the upper or lower one, at 0.25 and 0.75
        // of the pixel.
        const float u = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) / kSize;
        // Rows are stored from the top but v points up, hence the subtraction: row 0 samples v
        // just below 1.
        const float v =
            1.0f - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) / kSize;
        const Rgb c = shader(u, v);
        sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4};
      }
      std::uint8_t* p =
          &rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
      p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.b, 0.0f, 1.0f) * 255));
      p[3] = 255;
    }
  }
  const quorrel::Result<void> written = quorrel::sdl::WritePng(path, kSize, kSize, rgba.data());
  if (!written) {
    std::fprintf(stderr, "quorrel-make-pictures: %s\n", written.error().c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "content/pictures";
  const std::pair<const char*, Shader> pictures[] = {
      {"sunset.png", Sunset}, {"ocean.png", Ocean},   {"meadow.png", Meadow},
      {"mosaic.png", Mosaic}, {"aurora.png", Aurora}, {"candy.png", Candy},
  };
  bool ok = true;
  // Write stands left of &&, so the remaining pictures are still attempted after one fails, and ok
  // stays false once any has failed.
  for (const auto& [name, shader] : pictures) ok = Write(folder + "/" + name, shader) && ok;
  return ok ? 0 : 1;
}
