#pragma once
// The engine's Renderer drawn with SDL_RenderGeometry onto an SDL renderer: reference-screen
// meshes are scaled into the letterboxed area (y flipped), clip rectangles become SDL clip
// rectangles, the graphic's alpha goes into the vertex colours.
//
// Drawing takes SDL's cheap paths wherever the picture allows: the triangles of a mesh that are
// opaque (every corner at full alpha, over no texture or an opaque one) are drawn with blending
// off, in the mesh's order with its translucent ones; opaque pictures are kept in the window's
// pixel format, so SDL can copy their texels; and the reference screen is filled with the clear
// colour only when the first mesh of a frame does not cover it opaquely. With SDL's software
// rasteriser, blending an opaque triangle goes through a temporary surface and a texture in
// another format through its generic blitter, at several times the cost. With the software
// renderer, that first mesh (the background) is also drawn once into a texture of the screen's
// size and copied from there while it stays the same: a gradient interpolated per pixel costs
// more than the rest of a frame. DrawingPath::Blended draws the same frames through SDL's general
// blended paths; the two must give the same pixels. A software renderer draws into a window
// surface that keeps the frame presented last, so it also redraws regions (BeginRegion): the same
// meshes clipped to the region's pixels, which give those pixels exactly as a whole frame would.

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

enum class DrawingPath {
  Cheap,    // blending only where something is translucent
  Blended,  // everything blended, pictures in their own format, the screen filled first
};

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, float referenceWidth, float referenceHeight,
              DrawingPath path = DrawingPath::Cheap);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  Result<void> OpenFont(FontFace face, const std::string& path) { return text_.Open(face, path); }
  // Reads the output size again (after a resize or a change of display density).
  void RefreshOutputSize();
  // A wide output gets a wide reference screen from the next RefreshOutputSize on.
  void WidenForWideOutputs(bool widen) {
    widen_ = widen;
    RefreshOutputSize();
  }
  // Pictures named by a relative path are read from here (empty: the environment's choice).
  void SetContentFolder(std::string folder) { contentFolder_ = std::move(folder); }
  const Letterbox& letterbox() const { return box_; }
  int outputWidth() const { return outputWidth_; }
  int outputHeight() const { return outputHeight_; }
  // The whole output as RGBA rows from the top.
  Result<std::vector<std::uint8_t>> ReadPixels();

  TextureHandle LoadTexture(const std::string& path) override;
  TextureHandle CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void ReleaseTexture(TextureHandle texture) override;
  Vector2 MeasureText(std::string_view text, float fontSize,
                      FontFace face = FontFace::Regular) override;
  TextureHandle RenderText(std::string_view text, float fontSize,
                           FontFace face = FontFace::Regular) override;

  void BeginFrame(Color clearColor) override;
  void DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) override;
  // With the software renderer, whose window surface keeps the frame presented last.
  std::optional<Rect> BeginRegion(Color clearColor, const Rect& region) override;
  void EndFrame() override;

  DrawingPath drawingPath() const { return path_; }
  // Whether a texture was found fully opaque when it was made (false for an unknown handle).
  bool IsOpaque(TextureHandle texture) const;

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every texel at full alpha
    std::string file;     // a picture not decoded yet: decoded when first drawn
  };
  TextureHandle Adopt(SDL_Texture* texture, bool opaque);
  // Decodes the picture of `file` into a texture (nothing, and a log line, when it cannot).
  bool Decode(const std::string& file, Texture* out);
  // The texture of a handle, decoding its picture first when that waited; null when unknown.
  Texture* Find(std::uint64_t id);
  // The texture of an opaque picture in the window's format, when that is one the renderer takes.
  SDL_Texture* OpaqueTexture(SDL_Surface* surface);
  // The viewport (or the region being redrawn) in the clear colour, when no mesh has covered it
  // yet this frame.
  void FillPendingViewport();
  // What this frame may draw over: the viewport, or the region being redrawn.
  SDL_Rect DrawArea() const { return inRegion_ ? region_ : Viewport(); }
  bool CoversViewport(const Rect* clip) const;
  // Draws the background (the converted mesh over the whole viewport): from its texture once it
  // has been drawn alike twice in a row, drawing it there first; false when the renderer cannot
  // keep one and the mesh is to be drawn as any other. A mesh not `drawableWhole` (too big for
  // the rasteriser uncut) is only ever drawn as a gradient column.
  bool DrawBackground(std::uint64_t textureId, SDL_Texture* texture, bool drawableWhole);
  // vertices_ from pieces_.
  void ConvertPieces();
  // Into `onto` of the current target, within its clip: an untextured rectangle (four corners, as
  // CoversViewport found them) whose colour changes only from top to bottom, as one column
  // stretched across; false, having drawn nothing, for any other.
  bool DrawVerticalGradient(std::vector<SDL_Vertex> rectangle, SDL_Rect onto);
  // Puts the quads of triangles_ that map whole texels one to one onto whole pixels of pieces_
  // in the order SDL's software renderer copies as rectangles, and marks them in quads_.
  void CopyWholeTexelQuads(int textureWidth, int textureHeight);
  // Pixels per reference unit that text is rendered at: the current scale, in quarter steps so
  // that a window being resized does not open a font for every pixel.
  float TextDensity() const;
  SDL_Rect Viewport() const;

  SDL_Renderer* renderer_;
  std::string contentFolder_;
  float referenceWidth_;
  float referenceHeight_;
  bool widen_ = false;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  Letterbox box_;
  SdlText text_;
  DrawingPath path_;
  Uint32 windowFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  bool viewportPending_ = false;
  // Redrawing regions: the window surface keeps what was presented (software renderers), and a
  // whole frame has been presented at the current size.
  bool keepsFrame_ = false;
  bool frameKept_ = false;
  bool inRegion_ = false;
  SDL_Rect region_{};
  // The background kept as a texture (software renderers only), and what it was drawn from.
  bool keepBackground_ = false;
  SDL_Texture* background_ = nullptr;
  int backgroundTextureWidth_ = 0;
  int backgroundTextureHeight_ = 0;
  bool backgroundCached_ = false;  // background_ holds the background last drawn
  int backgroundWidth_ = 0;
  int backgroundHeight_ = 0;
  std::uint64_t backgroundTextureId_ = 0;
  std::vector<SDL_Vertex> backgroundVertices_;
  std::vector<int> backgroundIndices_;
  SDL_Texture* gradientColumn_ = nullptr;  // one pixel wide, the background's height
  int gradientHeight_ = 0;
  Color clearColor_;
  std::map<std::uint64_t, Texture> textures_;
  std::map<std::string, TextureHandle> byPath_;
  std::uint64_t nextId_ = 1;
  std::vector<SplitVertex> pieces_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> triangles_;   // the mesh's triangles that name its own vertices
  std::vector<bool> quads_;      // by triangle of triangles_: it and the next are copied as one
  std::vector<int> indices_;     // those cut to the rasteriser's limits
  std::vector<int> runIndices_;  // one run's, from its first vertex
  // Where the runs of opaque and of translucent triangles end in indices_, and which they are.
  std::vector<std::pair<std::size_t, bool>> runs_;
};

}  // namespace quorrel::sdl
