#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/shared_library.h"

namespace quorrel::sdl {

namespace {

// SDL_image, opened when the first picture is decoded: a start-up that draws none starts without
// it (and the image codecs it brings).
struct ImageLibrary {
  ImageLibrary() {
    library.Bind(load, "IMG_Load");
    library.Bind(init, "IMG_Init");
    if (library.ok() && (init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
      initError = std::string("it cannot read PNG files: ") + SDL_GetError();
  }
  // Empty when the library can decode.
  std::string Error() const { return !library.ok() ? library.error() : initError; }

  SharedLibrary library{"libSDL2_image-2.0.so.0"};
  std::string initError;
  decltype(&IMG_Load) load = nullptr;
  decltype(&IMG_Init) init = nullptr;
};

const ImageLibrary& Image() {
  static const ImageLibrary library;
  return library;
}

// Within 0 to 1; anything not a number is taken as 0.
float TextureCoordinate(float c) {
  // Comparisons with a NaN are false, so it takes the 0 branch; std::min alone would pass it
  // through. A coordinate of 1.0001 becomes 1.
  return c >= 0 ? std::min(c, 1.0f) : 0.0f;
}

// Whether every pixel of the surface is at full alpha (a surface without alpha always is, unless
// a colour key cuts holes into it).
bool IsOpaqueSurface(SDL_Surface* surface) {
  // RGBA32 puts the bytes in the order R, G, B, A on every machine, so the alpha is byte 3 of each
  // pixel. A failed conversion or lock answers false, which costs blending but draws the picture
  // correctly.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return false;
  bool opaque = SDL_LockSurface(rgba) == 0;
  for (int y = 0; opaque && y < rgba->h; ++y) {
    const auto* row =
        static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return opaque;
}

// Clamped before scaling, so the cast cannot wrap; 0.5 gives 127.5 and rounds to 128.
Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Rectangles that do not meet give one of zero size, which DrawMesh takes as nothing to draw.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return SDL_Rect{0, 0, 0, 0};
  return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, float referenceWidth, float referenceHeight,
                         DrawingPath path)
    : renderer_(renderer),
      referenceWidth_(referenceWidth),
      referenceHeight_(referenceHeight),
      path_(path) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Opaque pictures are kept in the window's format when the renderer takes textures in it.
  SDL_RendererInfo info{};
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (path_ == DrawingPath::Cheap && window != nullptr &&
      SDL_GetRendererInfo(renderer_, &info) == 0) {
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      if (info.texture_formats[i] == format) windowFormat_ = format;
    }
    keepBackground_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                      SDL_RenderTargetSupported(renderer_) == SDL_TRUE &&
                      windowFormat_ != SDL_PIXELFORMAT_UNKNOWN;
  }
  if (window != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0)
    keepsFrame_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  RefreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, texture] : textures_) {
    if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
  }
  if (background_ != nullptr) SDL_DestroyTexture(background_);
  if (gradientColumn_ != nullptr) SDL_DestroyTexture(gradientColumn_);
}

void SdlRenderer::RefreshOutputSize() {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
  if (w != outputWidth_ || h != outputHeight_) frameKept_ = false;
  outputWidth_ = w;
  outputHeight_ = h;
  box_ = widen_ ? WideReferenceFor(w, h, referenceWidth_, referenceHeight_)
                : Letterbox::Fit(w, h, referenceWidth_, referenceHeight_);
}

SDL_Rect SdlRenderer::Viewport() const {
  const int x0 = static_cast<int>(std::lround(box_.PixelX(0)));
  const int y0 = static_cast<int>(std::lround(box_.PixelY(box_.referenceHeight)));
  const int x1 = static_cast<int>(std::lround(box_.PixelX(box_.referenceWidth)));
  const int y1 = static_cast<int>(std::lround(box_.PixelY(0)));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

TextureHandle SdlRenderer::Adopt(SDL_Texture* texture, bool opaque) {
  int w = 0;
  int h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  const TextureHandle handle{nextId_++, w, h};
  textures_[handle.id] = Texture{texture, opaque, {}};
  return handle;
}

bool SdlRenderer::IsOpaque(TextureHandle texture) const {
  const Texture* found = const_cast<SdlRenderer*>(this)->Find(texture.id);
  return found != nullptr && found->opaque;
}

// Returns a texture in the window's format when it can, and otherwise falls back at each failing
// step to the format SDL picks. The caller keeps the surface and frees it; a null result means the
// fallback failed too.
SDL_Texture* SdlRenderer::OpaqueTexture(SDL_Surface* surface) {
  if (windowFormat_ == SDL_PIXELFORMAT_UNKNOWN)
    return SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, windowFormat_, 0);
  if (converted == nullptr) return SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_Texture* texture = SDL_CreateTexture(renderer_, windowFormat_, SDL_TEXTUREACCESS_STATIC,
                                           converted->w, converted->h);
  if (texture != nullptr &&
      SDL_UpdateTexture(texture, nullptr, converted->pixels, converted->pitch) != 0) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  SDL_FreeSurface(converted);
  return texture != nullptr ? texture : SDL_CreateTextureFromSurface(renderer_, surface);
}

namespace {

// The size a PNG file gives in its header, without decoding it; false for anything else.
bool PngSize(const std::string& file, int* width, int* height) {
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (in == nullptr) return false;
  unsigned char header[24];
  const bool read = SDL_RWread(in, header, 1, sizeof header) == sizeof header;
  SDL_RWclose(in);
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!read || std::memcmp(header, kSignature, sizeof kSignature) != 0 ||
      std::memcmp(header + 12, "IHDR", 4) != 0) {
    return false;
  }
  auto be32 = [&](int at) {
    return static_cast<std::uint32_t>(header[at]) << 24 |
           static_cast<std::uint32_t>(header[at + 1]) << 16 |
           static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
  };
  const std::uint32_t w = be32(16);
  const std::uint32_t h = be32(20);
  if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

}  // namespace

bool SdlRenderer::Decode(const std::string& file, Texture* out) {
  if (const std::string problem = Image().Error(); !problem.empty()) {
    log::Error(
        Format("[Renderer] Cannot load the picture {0}: the picture library is missing ({1})", file,
               problem));
    return false;
  }
  SDL_Surface* surface = Image().load(file.c_str());
  if (surface == nullptr) {
    log::Error(Format("[Renderer] Cannot load the picture {0}: {1}", file, SDL_GetError()));
    return false;
  }
  const bool opaque = IsOpaqueSurface(surface);
  SDL_Texture* texture = path_ == DrawingPath::Cheap && opaque
                             ? OpaqueTexture(surface)
                             : SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (texture == nullptr) {
    log::Error(Format("[Renderer] Cannot make a texture of {0}: {1}", file, SDL_GetError()));
    return false;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  *out = Texture{texture, opaque, {}};
  return true;
}

SdlRenderer::Texture* SdlRenderer::Find(std::uint64_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return nullptr;
  if (!it->second.file.empty()) {
    // Decoded when first needed: a start-up that loads every picture shows its first frame
    // before it has decoded the ones that frame does not draw.
    const std::string file = std::move(it->second.file);
    if (!Decode(file, &it->second)) it->second = Texture{};
  }
  return &it->second;
}

TextureHandle SdlRenderer::LoadTexture(const std::string& path) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  const std::string file =
      !path.empty() && path.front() == '/'
          ? path
          : resources::PathOf(contentFolder_.empty() ? resources::ContentFolder() : contentFolder_,
                              path);
  int width = 0;
  int height = 0;
  Texture texture;
  if (PngSize(file, &width, &height)) {
    texture.file = file;
  } else {
    // Not a PNG whose size can be read ahead: decoded now, so that a bad file fails here.
    if (!Decode(file, &texture)) return {};
    SDL_QueryTexture(texture.texture, nullptr, nullptr, &width, &height);
  }
  const TextureHandle handle{nextId_++, width, height};
  textures_[handle.id] = std::move(texture);
  byPath_[path] = handle;
  return handle;
}

TextureHandle SdlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return {};
  // The caller's pixels are only read.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    log::Error(Format("[Renderer] Cannot make a texture of {0} x {1}: {2}", width, height,
                      SDL_GetError()));
    return {};
  }
  // The surface wraps the caller's pixels without copying them; it serves the alpha test and, for
  // an opaque picture, the conversion. Freeing it below leaves the caller's memory alone.
  const bool opaque = IsOpaqueSurface(surface);
  SDL_Texture* texture = nullptr;
  if (path_ == DrawingPath::Cheap && opaque) {
    texture = OpaqueTexture(surface);
  } else {
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width,
                                height);
    if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
  }
  SDL_FreeSurface(surface);
  if (texture == nullptr) {
    log::Error(Format("[Renderer] Cannot make a texture of {0} x {1}: {2}", width, height,
                      SDL_GetError()));
    return {};
  }
  return Adopt(texture, opaque);
}

void SdlRenderer::ReleaseTexture(TextureHandle texture) {
  auto it = textures_.find(texture.id);
  if (it == textures_.end()) return;
  if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
  std::erase_if(byPath_, [&](const auto& entry) { return entry.second.id == texture.id; });
}

float SdlRenderer::TextDensity() const {
  return std::max(0.25f, std::ceil(box_.scale * 4) / 4);
}

Vector2 SdlRenderer::MeasureText(std::string_view text, float fontSize, FontFace face) {
  // The text is measured at the density RenderText uses, then divided back into reference units:
  // 250 pixels at density 1.25 are 200 units. Both methods must keep to the same density, or the
  // quad would not fit its texture.
  const float density = TextDensity();
  const int width = text_.MeasureWidth(text, fontSize * density, face);
  return {static_cast<float>(width) / density, fontSize};
}

TextureHandle SdlRenderer::RenderText(std::string_view text, float fontSize, FontFace face) {
  SDL_Surface* surface = text_.Render(text, fontSize * TextDensity(), face);
  if (surface == nullptr) return {};
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (texture == nullptr) return {};
  return Adopt(texture, false);  // white on transparent
}

void SdlRenderer::BeginFrame(Color clearColor) {
  inRegion_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect viewport = Viewport();
  if (path_ == DrawingPath::Blended) {
    // The bars around the reference screen and the screen, both in the scene's clear colour.
    SDL_SetRenderDrawColor(renderer_, ToByte(clearColor.r), ToByte(clearColor.g),
                           ToByte(clearColor.b), 255);
    SDL_RenderClear(renderer_);
    return;
  }
  // The bars alone, in the scene's clear colour (the background's ink, so a window of another shape
  // looks finished rather than letterboxed in black); the screen waits for the first mesh.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(clearColor.r), ToByte(clearColor.g),
                         ToByte(clearColor.b), 255);
  const SDL_Rect bars[] = {
      {0, 0, outputWidth_, viewport.y},
      {0, viewport.y + viewport.h, outputWidth_, outputHeight_ - viewport.y - viewport.h},
      {0, viewport.y, viewport.x, viewport.h},
      {viewport.x + viewport.w, viewport.y, outputWidth_ - viewport.x - viewport.w, viewport.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }
  clearColor_ = clearColor;
  viewportPending_ = true;
}

std::optional<Rect> SdlRenderer::BeginRegion(Color clearColor, const Rect& region) {
  if (!keepsFrame_ || !frameKept_) return std::nullopt;
  FillPendingViewport();  // of the region before
  // Whole pixels around the region, one more on each side against rounding.
  const int x0 = static_cast<int>(std::floor(box_.PixelX(region.xMin()))) - 1;
  const int x1 = static_cast<int>(std::ceil(box_.PixelX(region.xMax()))) + 1;
  const int y0 = static_cast<int>(std::floor(box_.PixelY(region.yMax()))) - 1;
  const int y1 = static_cast<int>(std::ceil(box_.PixelY(region.yMin()))) + 1;
  region_ = Intersect(Viewport(), SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  inRegion_ = true;
  clearColor_ = clearColor;
  viewportPending_ = region_.w > 0 && region_.h > 0;
  if (!viewportPending_) return Rect{};
  return Rect::MinMax(box_.ReferenceX(static_cast<float>(region_.x)),
                      box_.ReferenceY(static_cast<float>(region_.y + region_.h)),
                      box_.ReferenceX(static_cast<float>(region_.x + region_.w)),
                      box_.ReferenceY(static_cast<float>(region_.y)));
}

void SdlRenderer::FillPendingViewport() {
  if (!viewportPending_) return;
  viewportPending_ = false;
  const SDL_Rect viewport = DrawArea();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(clearColor_.r), ToByte(clearColor_.g),
                         ToByte(clearColor_.b), 255);
  SDL_RenderFillRect(renderer_, &viewport);
}

// Tells whether the mesh now in vertices_ and indices_ paints every viewport pixel, which lets
// DrawMesh skip the fill. It looks at shape only; the caller checks opacity. A false answer merely
// costs a fill, so a mesh cut into more triangles is simply refused.
bool SdlRenderer::CoversViewport(const Rect* clip) const {
  // One axis-aligned rectangle of two triangles that share a diagonal, reaching over the whole
  // viewport, and no clip inside it. Its pixels are the converted vertices.
  if (vertices_.size() != 4 || indices_.size() != 6) return false;
  const SDL_Rect viewport = Viewport();
  if (clip != nullptr) {
    // The clip's yMax is its top edge, the smaller pixel y, hence the crossed comparisons.
    if (box_.PixelX(clip->xMin()) > static_cast<float>(viewport.x) ||
        box_.PixelX(clip->xMax()) < static_cast<float>(viewport.x + viewport.w) ||
        box_.PixelY(clip->yMax()) > static_cast<float>(viewport.y) ||
        box_.PixelY(clip->yMin()) < static_cast<float>(viewport.y + viewport.h)) {
      return false;
    }
  }
  float x0 = vertices_[0].position.x;
  float x1 = x0;
  float y0 = vertices_[0].position.y;
  float y1 = y0;
  for (const SDL_Vertex& v : vertices_) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  if (x0 > static_cast<float>(viewport.x) || x1 < static_cast<float>(viewport.x + viewport.w) ||
      y0 > static_cast<float>(viewport.y) || y1 < static_cast<float>(viewport.y + viewport.h)) {
    return false;
  }
  // Every vertex a corner, a different one each (corner bit 0: right, bit 1: bottom).
  int corners[4] = {0, 0, 0, 0};
  int seen = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const SDL_FPoint p = vertices_[i].position;
    // Exact comparison works because x0, x1, y0 and y1 were copied from these same vertices
    // without arithmetic.
    if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
    corners[i] = (p.x == x1 ? 1 : 0) | (p.y == y1 ? 2 : 0);
    seen |= 1 << corners[i];
  }
  // Four different corners set all four bits; two vertices on one corner leave a bit clear.
  if (seen != 0xF) return false;
  // Each triangle leaves out one corner; the two left out must be opposite (0 and 3, or 1 and 2).
  int missing[2] = {0, 0};
  for (int t = 0; t < 2; ++t) {
    int used = 0;
    for (int k = 0; k < 3; ++k) used |= 1 << corners[indices_[static_cast<std::size_t>(t * 3 + k)]];
    // A triangle that names a corner twice has no area and covers nothing.
    if (std::popcount(static_cast<unsigned>(used)) != 3) return false;
    missing[t] = std::countr_zero(static_cast<unsigned>(~used & 0xF));
  }
  // Opposite corners differ in both bits. Triangles 0-1-2 and 2-1-3 leave out 3 and 0, and 3 ^ 0
  // is 3: they share the diagonal and fill the rectangle. Triangles 0-1-2 and 0-1-3 leave out 3
  // and 2, which gives 1: they overlap and leave part bare.
  return (missing[0] ^ missing[1]) == 3;
}

bool SdlRenderer::DrawBackground(std::uint64_t textureId, SDL_Texture* texture,
                                 bool drawableWhole) {
  if (!keepBackground_) return false;
  const SDL_Rect viewport = Viewport();
  const bool same = backgroundWidth_ == viewport.w && backgroundHeight_ == viewport.h &&
                    backgroundTextureId_ == textureId && backgroundIndices_ == indices_ &&
                    backgroundVertices_.size() == vertices_.size() &&
                    std::memcmp(backgroundVertices_.data(), vertices_.data(),
                                vertices_.size() * sizeof(SDL_Vertex)) == 0;
  const SDL_Rect area = DrawArea();
  // The same triangles shifted by whole pixels to the viewport's corner cover the same pixels of
  // a texture of its size.
  const auto shifted = [&] {
    std::vector<SDL_Vertex> moved = vertices_;
    for (SDL_Vertex& v : moved) {
      v.position.x -= static_cast<float>(viewport.x);
      v.position.y -= static_cast<float>(viewport.y);
    }
    return moved;
  };
  if (!same) {
    // Kept only once it is drawn a second time: a background seen once (the first frame, a
    // screen passed through) costs no texture of the screen's size and no copy from it.
    backgroundCached_ = false;
    backgroundWidth_ = viewport.w;
    backgroundHeight_ = viewport.h;
    backgroundTextureId_ = textureId;
    backgroundVertices_ = vertices_;
    backgroundIndices_ = indices_;
    if (texture != nullptr) return false;
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    return DrawVerticalGradient(shifted(), viewport);
  }
  if (!backgroundCached_) {
    if (background_ == nullptr || backgroundTextureWidth_ != viewport.w ||
        backgroundTextureHeight_ != viewport.h) {
      if (background_ != nullptr) SDL_DestroyTexture(background_);
      background_ = SDL_CreateTexture(renderer_, windowFormat_, SDL_TEXTUREACCESS_TARGET,
                                      viewport.w, viewport.h);
      backgroundTextureWidth_ = viewport.w;
      backgroundTextureHeight_ = viewport.h;
      if (background_ == nullptr) {
        keepBackground_ = false;  // draw it every frame, as the other meshes
        return false;
      }
      SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    }
    const std::vector<SDL_Vertex> moved = shifted();
    if (SDL_SetRenderTarget(renderer_, background_) != 0) {
      backgroundTextureId_ = 0;
      backgroundIndices_.clear();
      return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (texture != nullptr) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
    if (texture != nullptr ||
        !DrawVerticalGradient(moved, SDL_Rect{0, 0, viewport.w, viewport.h})) {
      if (!drawableWhole) {
        SDL_SetRenderTarget(renderer_, nullptr);
        return false;
      }
      SDL_RenderGeometry(renderer_, texture, moved.data(), static_cast<int>(moved.size()),
                         indices_.data(), static_cast<int>(indices_.size()));
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    backgroundCached_ = true;
  }
  SDL_RenderSetClipRect(renderer_, &area);
  SDL_RenderCopy(renderer_, background_, nullptr, &viewport);
  return true;
}

bool SdlRenderer::DrawVerticalGradient(std::vector<SDL_Vertex> rectangle, SDL_Rect onto) {
  const int height = onto.h;
  // Only a rectangle whose colour changes from top to bottom alone: each corner's colour is that
  // of the corner beside it. Its colour then does not depend on x (the weight of each corner is
  // its edge function, and those of the horizontal edges depend on y alone): the same triangles
  // one pixel wide give every row's colour, exactly, at a fraction of the cost of filling the
  // whole screen with interpolated colours.
  const auto colour = [](const SDL_Vertex& v) {
    return std::uint32_t{v.color.r} | std::uint32_t{v.color.g} << 8 |
           std::uint32_t{v.color.b} << 16 | std::uint32_t{v.color.a} << 24;
  };
  float x0 = rectangle[0].position.x;
  for (const SDL_Vertex& v : rectangle) x0 = std::min(x0, v.position.x);
  for (const SDL_Vertex& v : rectangle) {
    for (const SDL_Vertex& w : rectangle) {
      if (v.position.y == w.position.y && colour(v) != colour(w)) return false;
    }
  }
  if (gradientColumn_ == nullptr || gradientHeight_ != height) {
    if (gradientColumn_ != nullptr) SDL_DestroyTexture(gradientColumn_);
    gradientColumn_ =
        SDL_CreateTexture(renderer_, windowFormat_, SDL_TEXTUREACCESS_TARGET, 1, height);
    gradientHeight_ = height;
    if (gradientColumn_ == nullptr) return false;
    SDL_SetTextureBlendMode(gradientColumn_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(gradientColumn_, SDL_ScaleModeNearest);
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
  for (SDL_Vertex& v : rectangle) v.position.x = v.position.x == x0 ? 0.0f : 1.0f;
  if (SDL_SetRenderTarget(renderer_, gradientColumn_) != 0) return false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderGeometry(renderer_, nullptr, rectangle.data(), static_cast<int>(rectangle.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  // Stretched by whole copies of the column.
  return SDL_RenderCopy(renderer_, gradientColumn_, nullptr, &onto) == 0;
}

void SdlRenderer::CopyWholeTexelQuads(int textureWidth, int textureHeight) {
  // SDL's software renderer copies two triangles as a rectangle when they come as upper left,
  // lower left, lower right, then lower right, upper right, upper left, and rasterises them
  // otherwise. A copy is several times cheaper, but only one of whole texels onto whole pixels
  // gives the same pixels clipped to any region as drawn whole (a scaled copy rounds its source
  // to the clip), so only such quads are put in that order.
  const auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
  const auto whole = [&](float a) { return near(a, std::round(a)); };
  for (std::size_t t = 0; t + 6 <= triangles_.size(); t += 3) {
    const int* first = &triangles_[t];
    const int* second = &triangles_[t + 3];
    // Two triangles over four corners, sharing two: the quads the UI makes.
    int corners[4];
    int count = 0;
    for (const int* triangle : {first, second}) {
      for (int k = 0; k < 3; ++k) {
        const int v = triangle[k];
        if (std::find(corners, corners + count, v) == corners + count) {
          if (count == 4) {
            count = 5;
            break;
          }
          corners[count++] = v;
        }
      }
    }
    if (count != 4) continue;
    const SplitVertex* p[4];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
      p[i] = &pieces_[static_cast<std::size_t>(corners[i])];
      x0 = std::min(x0, p[i]->x);
      y0 = std::min(y0, p[i]->y);
      x1 = std::max(x1, p[i]->x);
      y1 = std::max(y1, p[i]->y);
    }
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1) || x1 - x0 < 1 || y1 - y0 < 1)
      continue;
    int at[4] = {-1, -1, -1, -1};  // upper left, lower left, lower right, upper right
    bool axisAligned = true;
    for (int i = 0; i < 4 && axisAligned; ++i) {
      const bool left = near(p[i]->x, x0);
      const bool upper = near(p[i]->y, y0);
      axisAligned = (left || near(p[i]->x, x1)) && (upper || near(p[i]->y, y1));
      const int slot = left ? (upper ? 0 : 1) : (upper ? 3 : 2);
      if (at[slot] >= 0) axisAligned = false;
      at[slot] = i;
    }
    if (!axisAligned) continue;
    const SplitVertex& ul = *p[at[0]];
    const SplitVertex& ll = *p[at[1]];
    const SplitVertex& lr = *p[at[2]];
    const SplitVertex& ur = *p[at[3]];
    const bool sameColour = [&] {
      for (const SplitVertex* v : {&ll, &lr, &ur}) {
        if (v->r != ul.r || v->g != ul.g || v->b != ul.b || v->a != ul.a) return false;
      }
      return true;
    }();
    // Texels along x and y alone, not flipped, one to a pixel and starting at a texel's edge.
    const float u0 = ul.u * static_cast<float>(textureWidth);
    const float v0 = ul.v * static_cast<float>(textureHeight);
    const float u1 = lr.u * static_cast<float>(textureWidth);
    const float v1 = lr.v * static_cast<float>(textureHeight);
    if (!sameColour || !near(ll.u, ul.u) || !near(ur.u, lr.u) || !near(ur.v, ul.v) ||
        !near(ll.v, lr.v) || !whole(u0) || !whole(v0) || !near(u1 - u0, x1 - x0) ||
        !near(v1 - v0, y1 - y0)) {
      continue;
    }
    // The two triangles cover the quad either way; in this order SDL copies it.
    const int order[6] = {corners[at[0]], corners[at[1]], corners[at[2]],
                          corners[at[2]], corners[at[3]], corners[at[0]]};
    std::copy(order, order + 6, triangles_.begin() + static_cast<std::ptrdiff_t>(t));
    quads_[t / 3] = true;
    t += 3;
  }
}

void SdlRenderer::ConvertPieces() {
  vertices_.resize(pieces_.size());
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const SplitVertex& p = pieces_[i];
    vertices_[i] =
        SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{p.r, p.g, p.b, p.a}, SDL_FPoint{p.u, p.v}};
  }
}

void SdlRenderer::DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) {
  if (mesh.vertices.empty() || mesh.indices.size() < 3) return;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  SDL_Texture* sdlTexture = nullptr;
  bool textureOpaque = true;  // no texture draws the vertex colours alone
  if (texture) {
    if (const Texture* found = Find(texture.id)) {
      sdlTexture = found->texture;
      textureOpaque = found->opaque;
    }
  }

  // Nothing is drawn over the bars (or outside the region redrawn); a clip narrows that further.
  SDL_Rect area = DrawArea();
  if (clip != nullptr) {
    const int x0 = static_cast<int>(std::floor(box_.PixelX(clip->xMin())));
    const int x1 = static_cast<int>(std::ceil(box_.PixelX(clip->xMax())));
    const int y0 = static_cast<int>(std::floor(box_.PixelY(clip->yMax())));
    const int y1 = static_cast<int>(std::ceil(box_.PixelY(clip->yMin())));
    area = Intersect(area, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  }
  if (area.w <= 0 || area.h <= 0) return;

  int textureWidth = 0;
  int textureHeight = 0;
  if (sdlTexture != nullptr)
    SDL_QueryTexture(sdlTexture, nullptr, nullptr, &textureWidth, &textureHeight);
  const TriangleLimits limits = SoftwareRasterLimits(textureWidth, textureHeight);

  pieces_.resize(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const UIVertex& v = mesh.vertices[i];
    // The UI's texture coordinates run upward from the picture's bottom row; SDL's from the top.
    // SDL refuses a whole draw with one coordinate outside 0 to 1 (it cannot repeat a picture),
    // and a piece at the board's edge can land a rounding error past 1: such are held at the
    // edge of the picture.
    pieces_[i] =
        SplitVertex{box_.PixelX(v.position.x),
                    box_.PixelY(v.position.y),
                    TextureCoordinate(v.uv0.x),
                    TextureCoordinate(1.0f - v.uv0.y),
                    v.color.r,
                    v.color.g,
                    v.color.b,
                    static_cast<Uint8>(std::lround(static_cast<float>(v.color.a) * alpha))};
  }
  // A mesh transparent at every corner (an invisible panel that only catches the pointer) leaves
  // every pixel as it is: blending it would only cost the area it covers.
  if (std::all_of(pieces_.begin(), pieces_.end(), [](const SplitVertex& p) { return p.a == 0; }))
    return;
  const auto vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
  triangles_.clear();
  const std::size_t usable = mesh.indices.size() - mesh.indices.size() % 3;
  for (std::size_t i = 0; i < usable; i += 3) {
    // A triangle naming a vertex that does not exist is dropped rather than read out of bounds.
    if (mesh.indices[i] >= vertexCount || mesh.indices[i + 1] >= vertexCount ||
        mesh.indices[i + 2] >= vertexCount) {
      continue;
    }
    for (std::size_t k = 0; k < 3; ++k) triangles_.push_back(static_cast<int>(mesh.indices[i + k]));
  }
  quads_.assign(triangles_.size() / 3, false);
  if (sdlTexture != nullptr && keepsFrame_) CopyWholeTexelQuads(textureWidth, textureHeight);
  // Nor is one that lies wholly outside the area drawn (a region being redrawn, a clip): the
  // rasteriser would only clip it away, after cutting it to its limits. A quad copied as a
  // rectangle stays whole, so that it is copied in a region as in the whole frame.
  std::size_t kept = 0;
  for (std::size_t t = 0; t < quads_.size(); ++t) {
    const std::size_t count = quads_[t] ? 6 : 3;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t k = 0; k < count; ++k) {
      const SplitVertex& v = pieces_[static_cast<std::size_t>(triangles_[3 * t + k])];
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    const bool outside =
        x1 < static_cast<float>(area.x) - 1 || x0 > static_cast<float>(area.x + area.w) + 1 ||
        y1 < static_cast<float>(area.y) - 1 || y0 > static_cast<float>(area.y + area.h) + 1;
    if (!outside) {
      for (std::size_t k = 0; k < count; ++k) triangles_[kept++] = triangles_[3 * t + k];
    }
    if (quads_[t]) ++t;
  }
  triangles_.resize(kept);
  // The background is judged as the one quad it is, before a large output cuts it for the
  // rasteriser: its gradient column and its copy from the kept texture cut nothing.
  if (viewportPending_ && pieces_.size() == 4 && triangles_.size() == 6 &&
      path_ == DrawingPath::Cheap && textureOpaque &&
      std::all_of(pieces_.begin(), pieces_.end(),
                  [](const SplitVertex& p) { return p.a == 255; })) {
    ConvertPieces();
    indices_ = triangles_;
    if (CoversViewport(clip)) {
      viewportPending_ = false;  // the mesh paints every pixel of the screen
      if (DrawBackground(sdlTexture != nullptr ? texture.id : 0, sdlTexture,
                         WithinLimits(pieces_, triangles_, limits))) {
        return;
      }
    }
  }
  // Large outputs make large triangles; the software rasteriser overflows on those.
  indices_.clear();
  AppendMeshWithinLimits(pieces_, triangles_, indices_, limits);
  runs_.clear();
  for (std::size_t piece = 0; piece + 2 < indices_.size(); piece += 3) {
    bool opaque = path_ == DrawingPath::Cheap && textureOpaque;
    for (std::size_t k = 0; k < 3; ++k) {
      opaque = opaque && pieces_[static_cast<std::size_t>(indices_[piece + k])].a == 255;
    }
    if (runs_.empty() || runs_.back().second != opaque) runs_.emplace_back(0, opaque);
    runs_.back().first = piece + 3;
  }
  if (indices_.empty()) return;
  ConvertPieces();
  FillPendingViewport();
  SDL_RenderSetClipRect(renderer_, &area);
  std::size_t start = 0;
  for (const auto& [end, opaque] : runs_) {
    // Blend modes are taken when the draw is queued, so each run keeps its own.
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (sdlTexture != nullptr) {
      SDL_SetTextureBlendMode(sdlTexture, blend);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    // Only the vertices the run names: SDL checks every vertex it is handed, whichever the
    // indices use, and a mesh cut to the rasteriser's limits has many.
    const auto [low, high] =
        std::minmax_element(indices_.begin() + static_cast<std::ptrdiff_t>(start),
                            indices_.begin() + static_cast<std::ptrdiff_t>(end));
    const int first = *low;
    runIndices_.resize(end - start);
    for (std::size_t i = start; i < end; ++i) runIndices_[i - start] = indices_[i] - first;
    SDL_RenderGeometry(renderer_, sdlTexture, vertices_.data() + first, *high - first + 1,
                       runIndices_.data(), static_cast<int>(runIndices_.size()));
    start = end;
  }
}

void SdlRenderer::EndFrame() {
  FillPendingViewport();
  SDL_RenderPresent(renderer_);
  frameKept_ = keepsFrame_;
  inRegion_ = false;
}

Result<std::vector<std::uint8_t>> SdlRenderer::ReadPixels() {
  if (outputWidth_ <= 0 || outputHeight_ <= 0) return Error{"the output has no size"};
  FillPendingViewport();
  SDL_RenderSetClipRect(renderer_, nullptr);
  std::vector<std::uint8_t> rgba(
      static_cast<std::size_t>(outputWidth_) * static_cast<std::size_t>(outputHeight_) * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                           outputWidth_ * 4) != 0)
    return Error{std::string("cannot read the drawn frame: ") + SDL_GetError()};
  // The screen is opaque; window surfaces often leave the alpha byte undefined.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

}  // namespace quorrel::sdl
