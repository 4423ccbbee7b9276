#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace quorrel::sdl {

namespace {

Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return SDL_Rect{0, 0, 0, 0};
  return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, float referenceWidth, float referenceHeight)
    : renderer_(renderer), referenceWidth_(referenceWidth), referenceHeight_(referenceHeight) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  RefreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

void SdlRenderer::RefreshOutputSize() {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
  outputWidth_ = w;
  outputHeight_ = h;
  box_ = Letterbox::Fit(w, h, referenceWidth_, referenceHeight_);
}

SDL_Rect SdlRenderer::Viewport() const {
  const int x0 = static_cast<int>(std::lround(box_.PixelX(0)));
  const int y0 = static_cast<int>(std::lround(box_.PixelY(referenceHeight_)));
  const int x1 = static_cast<int>(std::lround(box_.PixelX(referenceWidth_)));
  const int y1 = static_cast<int>(std::lround(box_.PixelY(0)));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

TextureHandle SdlRenderer::Adopt(SDL_Texture* texture) {
  int w = 0;
  int h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  const TextureHandle handle{nextId_++, w, h};
  textures_[handle.id] = texture;
  return handle;
}

TextureHandle SdlRenderer::LoadTexture(const std::string& path) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  const std::string file = !path.empty() && path.front() == '/' ? path : resources::PathOf(path);
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (surface == nullptr) {
    log::Error(Format("[Renderer] Cannot load the picture {0}: {1}", file, IMG_GetError()));
    return {};
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (texture == nullptr) {
    log::Error(Format("[Renderer] Cannot make a texture of {0}: {1}", file, SDL_GetError()));
    return {};
  }
  const TextureHandle handle = Adopt(texture);
  byPath_[path] = handle;
  return handle;
}

TextureHandle SdlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return {};
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) {
    log::Error(Format("[Renderer] Cannot make a texture of {0} x {1}: {2}", width, height,
                      SDL_GetError()));
    return {};
  }
  SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
  return Adopt(texture);
}

void SdlRenderer::ReleaseTexture(TextureHandle texture) {
  auto it = textures_.find(texture.id);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
  std::erase_if(byPath_, [&](const auto& entry) { return entry.second.id == texture.id; });
}

float SdlRenderer::TextDensity() const {
  return std::max(0.25f, std::ceil(box_.scale * 4) / 4);
}

Vector2 SdlRenderer::MeasureText(std::string_view text, float fontSize, FontFace face) {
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
  return Adopt(texture);
}

void SdlRenderer::BeginFrame(Color clearColor) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The bars around the reference screen.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect viewport = Viewport();
  SDL_SetRenderDrawColor(renderer_, ToByte(clearColor.r), ToByte(clearColor.g),
                         ToByte(clearColor.b), 255);
  SDL_RenderFillRect(renderer_, &viewport);
}

void SdlRenderer::DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) {
  if (mesh.vertices.empty() || mesh.indices.size() < 3) return;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  SDL_Texture* sdlTexture = nullptr;
  if (texture) {
    auto it = textures_.find(texture.id);
    if (it != textures_.end()) sdlTexture = it->second;
  }

  // Nothing is drawn over the bars; a clip rectangle narrows that further.
  SDL_Rect area = Viewport();
  if (clip != nullptr) {
    const int x0 = static_cast<int>(std::floor(box_.PixelX(clip->xMin())));
    const int x1 = static_cast<int>(std::ceil(box_.PixelX(clip->xMax())));
    const int y0 = static_cast<int>(std::floor(box_.PixelY(clip->yMax())));
    const int y1 = static_cast<int>(std::ceil(box_.PixelY(clip->yMin())));
    area = Intersect(area, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  }
  if (area.w <= 0 || area.h <= 0) return;
  SDL_RenderSetClipRect(renderer_, &area);

  int textureWidth = 0;
  int textureHeight = 0;
  if (sdlTexture != nullptr)
    SDL_QueryTexture(sdlTexture, nullptr, nullptr, &textureWidth, &textureHeight);
  const TriangleLimits limits = SoftwareRasterLimits(textureWidth, textureHeight);

  pieces_.resize(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const UIVertex& v = mesh.vertices[i];
    // The UI's texture coordinates run upward from the picture's bottom row; SDL's from the top.
    pieces_[i] =
        SplitVertex{box_.PixelX(v.position.x),
                    box_.PixelY(v.position.y),
                    v.uv0.x,
                    1.0f - v.uv0.y,
                    v.color.r,
                    v.color.g,
                    v.color.b,
                    static_cast<Uint8>(std::lround(static_cast<float>(v.color.a) * alpha))};
  }
  const auto vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
  indices_.clear();
  const std::size_t usable = mesh.indices.size() - mesh.indices.size() % 3;
  for (std::size_t i = 0; i < usable; i += 3) {
    // A triangle naming a vertex that does not exist is dropped rather than read out of bounds.
    if (mesh.indices[i] >= vertexCount || mesh.indices[i + 1] >= vertexCount ||
        mesh.indices[i + 2] >= vertexCount) {
      continue;
    }
    // Large outputs make large triangles; the software rasteriser overflows on those.
    AppendWithinLimits(pieces_, indices_, static_cast<int>(mesh.indices[i]),
                       static_cast<int>(mesh.indices[i + 1]), static_cast<int>(mesh.indices[i + 2]),
                       limits);
  }
  if (indices_.empty()) return;
  vertices_.resize(pieces_.size());
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const SplitVertex& p = pieces_[i];
    vertices_[i] =
        SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{p.r, p.g, p.b, p.a}, SDL_FPoint{p.u, p.v}};
  }
  SDL_RenderGeometry(renderer_, sdlTexture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
}

void SdlRenderer::EndFrame() {
  SDL_RenderPresent(renderer_);
}

bool SdlRenderer::ReadPixels(std::vector<std::uint8_t>* rgba, std::string* error) {
  if (outputWidth_ <= 0 || outputHeight_ <= 0) {
    if (error != nullptr) *error = "the output has no size";
    return false;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  rgba->assign(static_cast<std::size_t>(outputWidth_) * static_cast<std::size_t>(outputHeight_) * 4,
               0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(),
                           outputWidth_ * 4) != 0) {
    if (error != nullptr) *error = std::string("cannot read the drawn frame: ") + SDL_GetError();
    return false;
  }
  // The screen is opaque; window surfaces often leave the alpha byte undefined.
  for (std::size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  return true;
}

}  // namespace quorrel::sdl
