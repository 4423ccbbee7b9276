#pragma once
// The engine's Renderer drawn with SDL_RenderGeometry onto an SDL renderer: reference-screen
// meshes are scaled into the letterboxed area (y flipped), clip rectangles become SDL clip
// rectangles, the graphic's alpha goes into the vertex colours.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderer.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/triangle_split.h"
#include "platform/video.h"

namespace quorrel::sdl {

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, float referenceWidth, float referenceHeight);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  bool OpenFont(FontFace face, const std::string& path, std::string* error) {
    return text_.Open(face, path, error);
  }
  // Reads the output size again (after a resize or a change of display density).
  void RefreshOutputSize();
  const Letterbox& letterbox() const { return box_; }
  int outputWidth() const { return outputWidth_; }
  int outputHeight() const { return outputHeight_; }
  // The whole output as RGBA rows from the top.
  bool ReadPixels(std::vector<std::uint8_t>* rgba, std::string* error);

  TextureHandle LoadTexture(const std::string& path) override;
  TextureHandle CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void ReleaseTexture(TextureHandle texture) override;
  Vector2 MeasureText(std::string_view text, float fontSize,
                      FontFace face = FontFace::Regular) override;
  TextureHandle RenderText(std::string_view text, float fontSize,
                           FontFace face = FontFace::Regular) override;

  void BeginFrame(Color clearColor) override;
  void DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) override;
  void EndFrame() override;

 private:
  TextureHandle Adopt(SDL_Texture* texture);
  // Pixels per reference unit that text is rendered at: the current scale, in quarter steps so
  // that a window being resized does not open a font for every pixel.
  float TextDensity() const;
  SDL_Rect Viewport() const;

  SDL_Renderer* renderer_;
  float referenceWidth_;
  float referenceHeight_;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  Letterbox box_;
  SdlText text_;
  std::map<std::uint64_t, SDL_Texture*> textures_;
  std::map<std::string, TextureHandle> byPath_;
  std::uint64_t nextId_ = 1;
  std::vector<SplitVertex> pieces_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace quorrel::sdl
