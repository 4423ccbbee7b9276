#include "engine/ui/shadow_textures.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/palette.h"

namespace quorrel {

ShadowTextures::~ShadowTextures() {
  if (textures_ == nullptr) return;
  for (auto& [radius, slice] : slices_) {
    if (slice.texture) textures_->ReleaseTexture(slice.texture);
  }
}

namespace {

// The texels of a slice's corners, and of its side, for corners of `radius` (0 and up).
int CornerTexels(int radius) {
  return radius + static_cast<int>(kShadowFarFeather);
}
int SideTexels(int radius) {
  return 2 * CornerTexels(radius) + 3;
}

}  // namespace

std::vector<std::uint8_t> ShadowTextures::Pixels(int radius) {
  radius = std::max(radius, 0);
  const int side = SideTexels(radius);
  // The layers' opacities as the mesh colours carry them (whole bytes).
  const float far = static_cast<float>(Color32::FromColor(palette::kShadowFar).a) / 255;
  const float near = static_cast<float>(Color32::FromColor(palette::kShadowNear).a) / 255;
  const float r = static_cast<float>(radius);
  const float inner = 1.5f;  // half the straight part of the square's sides
  std::vector<std::uint8_t> rgba(
      static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Distance outside the rounded square (negative inside), from the texel's centre.
      const float px = std::abs(static_cast<float>(x) + 0.5f - static_cast<float>(side) / 2);
      const float py = std::abs(static_cast<float>(y) + 0.5f - static_cast<float>(side) / 2);
      const float qx = px - inner;
      const float qy = py - inner;
      const float outside =
          std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
      const float d = outside - r;
      // Each layer is full inside the outline and fades to nothing over its feather outside.
      const auto cover = [d](float feather) { return std::clamp(1 - d / feather, 0.0f, 1.0f); };
      const float alpha =
          1 - (1 - far * cover(kShadowFarFeather)) * (1 - near * cover(kShadowNearFeather));
      rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
            static_cast<std::size_t>(x)) *
               4 +
           3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  }
  return rgba;
}

const ShadowTextures::Slice* ShadowTextures::For(int radius) {
  if (textures_ == nullptr) return nullptr;
  radius = std::max(radius, 0);
  if (auto it = slices_.find(radius); it != slices_.end())
    return it->second.texture ? &it->second : nullptr;
  Slice slice;
  slice.radius = radius;
  slice.corner = CornerTexels(radius);
  slice.side = SideTexels(radius);
  const std::vector<std::uint8_t> rgba = Pixels(radius);
  slice.texture = textures_->CreateTexture(slice.side, slice.side, rgba.data());
  Slice& kept = slices_[radius] = slice;
  return kept.texture ? &kept : nullptr;
}

}  // namespace quorrel
