/*
 * Keeps books in place of drawing: plain lists hold the sizes set for paths, the loaded paths, the
 * live textures and the current frame's draw calls. Loaded pictures, created textures and rendered
 * text all get their handles from Make, so they share one id sequence and one live list. EndFrame
 * leaves the frame's records readable; BeginFrame, or the first BeginRegion after a presented
 * frame, clears them.
 */
#include "platform/renderer.h"

#include <algorithm>

namespace quorrel {

// A path already loaded keeps its old size until it is released and loaded again.
void RecordingRenderer::SetTextureSize(const std::string& path, int width, int height) {
  for (Known& k : sizes_) {
    if (k.path == path) {
      k.handle = {0, width, height};
      return;
    }
  }
  sizes_.push_back({path, {0, width, height}});
}

TextureHandle RecordingRenderer::Make(int width, int height, std::string text, FontFace face) {
  const TextureHandle handle{nextId_++, width, height};
  live_.push_back({handle.id, std::move(text), face});
  return handle;
}

TextureHandle RecordingRenderer::LoadTexture(const std::string& path) {
  for (const Known& k : loaded_) {
    if (k.path == path) return k.handle;
  }
  int width = 256;
  int height = 256;
  for (const Known& k : sizes_) {
    if (k.path == path) {
      width = k.handle.width;
      height = k.handle.height;
    }
  }
  const TextureHandle handle = Make(width, height, {});
  loaded_.push_back({path, handle});
  return handle;
}

TextureHandle RecordingRenderer::CreateTexture(int width, int height,
                                               const std::uint8_t* /*rgba*/) {
  if (width <= 0 || height <= 0) return {};
  return Make(width, height, {});
}

void RecordingRenderer::ReleaseTexture(TextureHandle texture) {
  if (!texture) return;
  std::erase_if(live_, [&](const Live& l) { return l.id == texture.id; });
  // Forgetting the path too makes the next LoadTexture create a new handle instead of returning
  // the released one.
  std::erase_if(loaded_, [&](const Known& k) { return k.handle.id == texture.id; });
}

Vector2 RecordingRenderer::MeasureText(std::string_view text, float fontSize, FontFace face) {
  if (face == FontFace::Icons) {
    // One icon per code point; continuation bytes do not count.
    const auto points = std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return {static_cast<float>(points) * fontSize, fontSize};
  }
  // Counts bytes, not code points: 3 bytes at size 15 measure 22.5 wide.
  return {static_cast<float>(text.size()) * fontSize * 0.5f, fontSize};
}

TextureHandle RecordingRenderer::RenderText(std::string_view text, float fontSize, FontFace face) {
  ++renderTextCount_;
  const Vector2 size = MeasureText(text, fontSize, face);
  // Fractions are cut off (22.5 becomes 22), and the minimum of 1 gives even empty text a real
  // texture.
  return Make(std::max(1, static_cast<int>(size.x)), std::max(1, static_cast<int>(size.y)),
              std::string(text), face);
}

FontFace RecordingRenderer::FaceOf(TextureHandle texture) const {
  for (const Live& l : live_) {
    if (l.id == texture.id) return l.face;
  }
  return FontFace::Regular;
}

std::string RecordingRenderer::TextOf(TextureHandle texture) const {
  for (const Live& l : live_) {
    if (l.id == texture.id) return l.text;
  }
  return {};
}

void RecordingRenderer::BeginFrame(Color /*clearColor*/) {
  drawCalls_.clear();
  regions_.clear();
  regionStarts_.clear();
  drawCallCount_ = 0;
  vertexCount_ = 0;
  framePresented_ = false;
}

std::optional<Rect> RecordingRenderer::BeginRegion(Color clearColor, const Rect& region) {
  if (!keepsFrames) return std::nullopt;
  // Only the first region after EndFrame clears the records; later ones add to the same frame.
  if (framePresented_) BeginFrame(clearColor);
  regions_.push_back(region);
  // If the first region recorded 3 calls, the second starts at index 3.
  regionStarts_.push_back(drawCalls_.size());
  return region;
}

void RecordingRenderer::DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip,
                                 float alpha) {
  ++drawCallCount_;
  vertexCount_ += mesh.vertices.size();
  // The counts above are already updated, so they hold even when no meshes are kept.
  if (!recordMeshes) return;
  DrawCall call{mesh, texture, clip != nullptr, clip != nullptr ? *clip : Rect{}, alpha};
  drawCalls_.push_back(std::move(call));
}

void RecordingRenderer::EndFrame() {
  ++frames_;
  framePresented_ = true;
}

}  // namespace quorrel
