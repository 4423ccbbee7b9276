// What a frame costs with SDL's software rasteriser at 720 × 1280: the home screen, the level
// list and a board with a piece being dragged, each drawn by the game (the frame's update, the
// draw walk and the SDL renderer) and, in the same run, by a bare SDL program that replays the
// same triangle list the cheapest correct way (vertices converted once, opaque runs with
// blending off, opaque pictures in the window's pixel format, no clear under an opaque
// background, which is drawn once into a texture and copied from there, as the game's software
// renderer keeps it). The `ratio` counter of a game benchmark is its time over the reference's,
// measured side by side in that benchmark; `ratio_to_replay` is over a replay that draws every
// triangle every frame, background included.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "board/game_area.h"
#include "board/polygon_object.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sdl/font_file.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "ui/screen_manager.h"

namespace quorrel {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
const Color kClear{0.08f, 0.09f, 0.12f, 1};

struct SdlLibraries {
  bool ok = false;
  SdlLibraries() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0 && TTF_Init() == 0 &&
         (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  }
};
bool StartSdl() {
  static SdlLibraries libraries;
  return libraries.ok;
}

// An offscreen window with SDL's software renderer.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  explicit Window(int width = kWidth, int height = kHeight) {
    if (!StartSdl()) return;
    window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  ~Window() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

struct FontPaths {
  std::string regular, semiBold, icons;
};
FontPaths Fonts() {
  const std::string fallback = sdl::FindFontFile().ValueOr("");
  const sdl::FontFiles files = sdl::FindFontFiles(fallback);
  return {files.regular, files.semiBold, files.icons};
}

// The game's renderer, remembering where each texture came from so that the reference can make
// its own, and copying one frame's draw calls when asked.
class CapturingRenderer final : public Renderer {
 public:
  struct Origin {
    std::string path;  // a picture, or else text:
    std::string text;
    float fontSize = 0;
    FontFace face = FontFace::Regular;
    int width = 0;  // or else pixels made by the game (shadows)
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };
  explicit CapturingRenderer(sdl::SdlRenderer& inner) : inner_(inner) {}

  TextureHandle LoadTexture(const std::string& path) override {
    const TextureHandle handle = inner_.LoadTexture(path);
    origins_[handle.id] = Origin{};
    origins_[handle.id].path = path;
    return handle;
  }
  TextureHandle CreateTexture(int width, int height, const std::uint8_t* rgba) override {
    const TextureHandle handle = inner_.CreateTexture(width, height, rgba);
    Origin& origin = origins_[handle.id] = Origin{};
    origin.width = width;
    origin.height = height;
    origin.rgba.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    return handle;
  }
  void ReleaseTexture(TextureHandle texture) override { inner_.ReleaseTexture(texture); }
  Vector2 MeasureText(std::string_view text, float fontSize, FontFace face) override {
    return inner_.MeasureText(text, fontSize, face);
  }
  TextureHandle RenderText(std::string_view text, float fontSize, FontFace face) override {
    const TextureHandle handle = inner_.RenderText(text, fontSize, face);
    Origin& origin = origins_[handle.id] = Origin{};
    origin.text = std::string(text);
    origin.fontSize = fontSize;
    origin.face = face;
    return handle;
  }
  void BeginFrame(Color clearColor) override { inner_.BeginFrame(clearColor); }
  void DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) override {
    if (capture) {
      captured.push_back({mesh, texture, clip != nullptr, clip != nullptr ? *clip : Rect{}, alpha});
    }
    inner_.DrawMesh(mesh, texture, clip, alpha);
  }
  std::optional<Rect> BeginRegion(Color clearColor, const Rect& region) override {
    return inner_.BeginRegion(clearColor, region);
  }
  void EndFrame() override { inner_.EndFrame(); }

  bool capture = false;
  std::vector<RecordingRenderer::DrawCall> captured;
  const Origin* OriginOf(TextureHandle texture) const {
    auto it = origins_.find(texture.id);
    return it == origins_.end() ? nullptr : &it->second;
  }

 private:
  sdl::SdlRenderer& inner_;
  std::map<std::uint64_t, Origin> origins_;
};

// The game scene over the shipped content, drawn by the game's SDL renderer.
struct Game {
  explicit Game(int width = kWidth, int height = kHeight) : window(width, height) {}
  Window window;
  std::unique_ptr<sdl::SdlRenderer> sdlRenderer;
  std::unique_ptr<CapturingRenderer> renderer;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<UISystem> ui;
  std::string dataFolder;

  bool Build(sdl::DrawingPath path = sdl::DrawingPath::Cheap) {
    if (!StartSdl() || window.renderer == nullptr) return false;
    sdlRenderer = std::make_unique<sdl::SdlRenderer>(window.renderer, 720.0f, 1280.0f, path);
    const FontPaths fonts = Fonts();
    if (!sdlRenderer->OpenFont(FontFace::Regular, fonts.regular) ||
        !sdlRenderer->OpenFont(FontFace::SemiBold, fonts.semiBold) ||
        !sdlRenderer->OpenFont(FontFace::Icons, fonts.icons)) {
      return false;
    }
    renderer = std::make_unique<CapturingRenderer>(*sdlRenderer);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorrel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    dataFolder = pattern;
    ::setenv("QUORREL_DATA_DIR", std::string(dataFolder).c_str(), 1);
    ::setenv("QUORREL_CONTENT_DIR", std::string(QUORREL_SOURCE_DIR "/content").c_str(), 1);
    Result<GameSceneSetup> setup = LoadGameSceneSetup();
    if (!setup.ok()) return false;
    EngineOptions options;
    options.randomSeed = 7;
    engine = std::make_unique<Engine>(std::move(options));
    ui = std::make_unique<UISystem>(*engine, renderer.get());
    Scene& scene = engine->LoadEmptyScene("game");
    BuildGameScene(scene, std::move(setup.value()));
    Frames(2);
    return true;
  }
  ~Game() {
    if (engine) engine->UnloadScene();
    ui.reset();
    engine.reset();
    renderer.reset();
    sdlRenderer.reset();
    if (!dataFolder.empty()) std::filesystem::remove_all(dataFolder);
  }
  // One whole frame: the update, the draw walk into the renderer and the present.
  void Frame() {
    engine->Frame(kDt);
    ui->Render(kClear);
  }
  // A frame as the game's loop draws it: only where it changed, over the frame kept on screen.
  void ChangedFrame() {
    engine->Frame(kDt);
    if (ui->DrawIfChanged(kClear)) renderer->EndFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  GameManager& game() { return *GameManager::Instance(); }
  ScreenManager& screens() { return *ScreenManager::Instance(); }
  PackInfo& firstPack() { return *game().Pack(0, 0); }

  // The draw calls of one frame.
  std::vector<RecordingRenderer::DrawCall> Capture() {
    renderer->capture = true;
    renderer->captured.clear();
    Frame();
    renderer->capture = false;
    return std::move(renderer->captured);
  }
};

// A bare SDL program replaying a captured triangle list into its own window with its own
// textures: everything that does not change between frames is done once.
class Reference {
 public:
  explicit Reference(int width = kWidth, int height = kHeight)
      : window_(width, height), width_(width), height_(height) {}
  bool Build(const std::vector<RecordingRenderer::DrawCall>& calls,
             const CapturingRenderer& origins) {
    if (window_.renderer == nullptr) return false;
    const FontPaths fonts = Fonts();
    if (!text_.Open(FontFace::Regular, fonts.regular) ||
        !text_.Open(FontFace::SemiBold, fonts.semiBold) ||
        !text_.Open(FontFace::Icons, fonts.icons)) {
      return false;
    }
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_.window);
    const Letterbox box = Letterbox::Fit(width_, height_, 720, 1280);
    const SDL_Rect screen{0, 0, width_, height_};
    bool first = true;
    calls_ = &calls;
    for (const RecordingRenderer::DrawCall& call : calls) {
      const Texture* texture = nullptr;
      if (call.texture) {
        const CapturingRenderer::Origin* origin = origins.OriginOf(call.texture);
        if (origin == nullptr) return false;
        texture = TextureFor(call.texture.id, *origin, windowFormat, box.scale);
        if (texture == nullptr) return false;
      }
      SDL_Rect clip = screen;
      if (call.clipped) {
        const int x0 = static_cast<int>(std::floor(box.PixelX(call.clip.xMin())));
        const int x1 = static_cast<int>(std::ceil(box.PixelX(call.clip.xMax())));
        const int y0 = static_cast<int>(std::floor(box.PixelY(call.clip.yMax())));
        const int y1 = static_cast<int>(std::ceil(box.PixelY(call.clip.yMin())));
        const SDL_Rect wanted{x0, y0, x1 - x0, y1 - y0};
        if (SDL_IntersectRect(&screen, &wanted, &clip) == SDL_FALSE) continue;
      }
      std::vector<SDL_Vertex> vertices;
      for (const UIVertex& v : call.mesh.vertices) {
        vertices.push_back(SDL_Vertex{
            SDL_FPoint{box.PixelX(v.position.x), box.PixelY(v.position.y)},
            SDL_Color{v.color.r, v.color.g, v.color.b,
                      static_cast<Uint8>(std::lround(static_cast<float>(v.color.a) * call.alpha))},
            SDL_FPoint{v.uv0.x, 1.0f - v.uv0.y}});
      }
      // Consecutive triangles of one kind (opaque or not) make one run, in the mesh's order.
      for (std::size_t i = 0; i + 2 < call.mesh.indices.size(); i += 3) {
        bool opaque = texture == nullptr || texture->opaque;
        for (std::size_t k = 0; k < 3; ++k)
          opaque = opaque && vertices[call.mesh.indices[i + k]].color.a == 255;
        if (runs_.empty() || runs_.back().opaque != opaque || runs_.back().call != &call) {
          runs_.push_back(Run{&call,
                              texture != nullptr ? texture->texture : nullptr,
                              opaque,
                              clip,
                              BoundsOf(vertices, clip),
                              vertices,
                              {}});
        }
        for (std::size_t k = 0; k < 3; ++k)
          runs_.back().indices.push_back(static_cast<int>(call.mesh.indices[i + k]));
      }
      // An opaque full-screen quad drawn first needs nothing under it.
      if (first) {
        first = false;
        clearFirst_ = !(runs_.size() == 1 && runs_[0].opaque && call.mesh.vertices.size() == 4 &&
                        !call.clipped && CoversScreen(vertices));
      }
    }
    return true;
  }

  // From now on each frame redraws only where `other` (the frame after the one built) differs:
  // the bounds of the draw calls that are not alike, clipped to, over the frame kept on screen.
  void RedrawOnlyChangesTo(const std::vector<RecordingRenderer::DrawCall>& other) {
    const Letterbox box = Letterbox::Fit(width_, height_, 720, 1280);
    SDL_Rect changed{0, 0, 0, 0};
    const std::size_t count = std::min(calls_->size(), other.size());
    for (std::size_t i = 0; i < std::max(calls_->size(), other.size()); ++i) {
      if (i < count && (*calls_)[i] == other[i]) continue;
      for (const auto* call :
           {i < calls_->size() ? &(*calls_)[i] : nullptr, i < other.size() ? &other[i] : nullptr}) {
        if (call == nullptr || call->mesh.vertices.empty()) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const UIVertex& v : call->mesh.vertices) {
          x0 = std::min(x0, box.PixelX(v.position.x));
          x1 = std::max(x1, box.PixelX(v.position.x));
          y0 = std::min(y0, box.PixelY(v.position.y));
          y1 = std::max(y1, box.PixelY(v.position.y));
        }
        const SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                         static_cast<int>(std::ceil(x1 - std::floor(x0))) + 1,
                         static_cast<int>(std::ceil(y1 - std::floor(y0))) + 1};
        if (changed.w == 0) {
          changed = r;
        } else {
          SDL_UnionRect(&changed, &r, &changed);
        }
      }
    }
    const SDL_Rect screen{0, 0, width_, height_};
    SDL_IntersectRect(&screen, &changed, &region_);
    regionOnly_ = true;
  }
  int regionPixels() const { return regionOnly_ ? region_.w * region_.h : width_ * height_; }

  void Frame() {
    if (regionOnly_) {
      RegionFrame();
      return;
    }
    SDL_Renderer* r = window_.renderer;
    std::size_t first = 0;
    if (clearFirst_) {
      SDL_RenderSetClipRect(r, nullptr);
      SDL_SetRenderDrawColor(r, 20, 23, 31, 255);
      SDL_RenderClear(r);
    } else if (background_ != nullptr) {
      // The background does not change: copied from the texture it was drawn into once.
      SDL_RenderSetClipRect(r, nullptr);
      SDL_RenderCopy(r, background_, nullptr, nullptr);
      first = 1;
    }
    for (std::size_t i = first; i < runs_.size(); ++i) DrawRun(runs_[i]);
    SDL_RenderPresent(r);
  }
  std::size_t runCount() const { return runs_.size(); }
  // The region alone: the background copied into it, then every run that reaches into it.
  void RegionFrame() {
    SDL_Renderer* r = window_.renderer;
    std::size_t first = 0;
    SDL_RenderSetClipRect(r, &region_);
    if (background_ != nullptr) {
      SDL_RenderCopy(r, background_, nullptr, nullptr);
      first = 1;
    } else {
      SDL_SetRenderDrawColor(r, 20, 23, 31, 255);
      SDL_RenderFillRect(r, &region_);
    }
    for (std::size_t i = first; i < runs_.size(); ++i) {
      SDL_Rect clip{};
      if (SDL_IntersectRect(&runs_[i].clip, &region_, &clip) == SDL_FALSE) continue;
      if (SDL_HasIntersection(&runs_[i].bounds, &region_) == SDL_FALSE) continue;
      DrawRun(runs_[i], &clip);
    }
    SDL_RenderPresent(r);
  }
  ~Reference() {
    if (background_ != nullptr) SDL_DestroyTexture(background_);
  }
  // Keeps an opaque background that covers the screen in a texture of the window's format.
  void KeepBackground() {
    if (clearFirst_ || runs_.empty()) return;
    background_ = SDL_CreateTexture(window_.renderer, SDL_GetWindowPixelFormat(window_.window),
                                    SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (background_ == nullptr) return;
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(window_.renderer, background_);
    DrawRun(runs_[0]);
    SDL_SetRenderTarget(window_.renderer, nullptr);
  }
  // Where the reference's time goes, by kind of run (QUORREL_BENCH_PROFILE set).
  void Profile() {
    SDL_Renderer* r = window_.renderer;
    std::map<std::string, std::pair<double, int>> kinds;
    for (int rep = 0; rep < 20; ++rep) {
      for (const Run& run : runs_) {
        SDL_RenderFlush(r);
        const auto start = std::chrono::steady_clock::now();
        SDL_RenderSetClipRect(r, &run.clip);
        const SDL_BlendMode blend = run.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (run.texture != nullptr)
          SDL_SetTextureBlendMode(run.texture, blend);
        else
          SDL_SetRenderDrawBlendMode(r, blend);
        SDL_RenderGeometry(r, run.texture, run.vertices.data(),
                           static_cast<int>(run.vertices.size()), run.indices.data(),
                           static_cast<int>(run.indices.size()));
        SDL_RenderFlush(r);
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string kind = std::string(run.opaque ? "opaque" : "blended") +
                           (run.texture ? " textured" : " plain") +
                           " tris=" + std::to_string(run.indices.size() / 3) +
                           " call=" + std::to_string(run.call - &(*calls_)[0]);
        kinds[kind].first += t;
        kinds[kind].second++;
      }
    }
    for (auto& [k, v] : kinds)
      if (v.first / 20 > 0.00005)
        std::fprintf(stderr, "%8.3f ms  %s\n", v.first / 20 * 1000, k.c_str());
  }
  const std::vector<RecordingRenderer::DrawCall>* calls_ = nullptr;

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
  };
  struct Run;
  void DrawRun(const Run& run, const SDL_Rect* clip = nullptr) {
    SDL_Renderer* r = window_.renderer;
    SDL_RenderSetClipRect(r, clip != nullptr ? clip : &run.clip);
    const SDL_BlendMode blend = run.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (run.texture != nullptr) {
      SDL_SetTextureBlendMode(run.texture, blend);
    } else {
      SDL_SetRenderDrawBlendMode(r, blend);
    }
    SDL_RenderGeometry(r, run.texture, run.vertices.data(), static_cast<int>(run.vertices.size()),
                       run.indices.data(), static_cast<int>(run.indices.size()));
  }
  SDL_Texture* background_ = nullptr;
  struct Run {
    const RecordingRenderer::DrawCall* call;
    SDL_Texture* texture;
    bool opaque;
    SDL_Rect clip;
    SDL_Rect bounds;  // of the call's vertices, within the clip
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };

  static SDL_Rect BoundsOf(const std::vector<SDL_Vertex>& vertices, const SDL_Rect& clip) {
    if (vertices.empty()) return SDL_Rect{0, 0, 0, 0};
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
    }
    const SDL_Rect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       static_cast<int>(std::ceil(x1) - std::floor(x0)) + 1,
                       static_cast<int>(std::ceil(y1) - std::floor(y0)) + 1};
    SDL_Rect out{0, 0, 0, 0};
    SDL_IntersectRect(&box, &clip, &out);
    return out;
  }

  bool CoversScreen(const std::vector<SDL_Vertex>& vertices) const {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
    }
    return x0 <= 0 && y0 <= 0 && x1 >= static_cast<float>(width_) &&
           y1 >= static_cast<float>(height_);
  }

  static bool Opaque(SDL_Surface* surface) {
    if (surface->format->Amask == 0) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) opaque = opaque && row[x * 4 + 3] == 255;
    }
    SDL_FreeSurface(rgba);
    return opaque;
  }

  const Texture* TextureFor(std::uint64_t id, const CapturingRenderer::Origin& origin,
                            Uint32 windowFormat, float density) {
    if (auto it = textures_.find(id); it != textures_.end()) return &it->second;
    SDL_Surface* surface = nullptr;
    if (!origin.rgba.empty()) {
      SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(origin.rgba.data()), origin.width, origin.height, 32,
          origin.width * 4, SDL_PIXELFORMAT_RGBA32);
      if (pixels != nullptr) {
        surface = SDL_DuplicateSurface(pixels);
        SDL_FreeSurface(pixels);
      }
    } else if (!origin.path.empty()) {
      const std::string file = origin.path.front() == '/'
                                   ? origin.path
                                   : resources::PathOf(resources::ContentFolder(), origin.path);
      surface = IMG_Load(file.c_str());
    } else {
      surface = text_.Render(origin.text, origin.fontSize * density, origin.face);
    }
    if (surface == nullptr) return nullptr;
    Texture made;
    made.opaque = (!origin.path.empty() || !origin.rgba.empty()) && Opaque(surface);
    if (made.opaque) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, windowFormat, 0);
      SDL_FreeSurface(surface);
      surface = converted;
      if (surface == nullptr) return nullptr;
    }
    made.texture = SDL_CreateTextureFromSurface(window_.renderer, surface);
    SDL_FreeSurface(surface);
    if (made.texture == nullptr) return nullptr;
    SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
    return &(textures_[id] = made);
  }

  Window window_;
  int width_;
  int height_;
  bool regionOnly_ = false;
  SDL_Rect region_{0, 0, 0, 0};
  sdl::SdlText text_;
  std::map<std::uint64_t, Texture> textures_;
  std::vector<Run> runs_;
  bool clearFirst_ = true;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Times `game` and the reference in alternating slices within each iteration, so both see the
// same machine; the benchmark's own time is the game's frame, and `ratio` is game / reference.
// With `next` (the frame after the captured one), the reference redraws only where the two differ.
template <typename GameFrame>
void Paired(benchmark::State& state, Game& g, GameFrame gameFrame,
            const std::function<void()>& toNextFrame = {}) {
  const std::vector<RecordingRenderer::DrawCall> calls = g.Capture();
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(g.window.window, &width, &height);
  Reference replay(width, height);  // every triangle, every frame
  Reference kept(width, height);    // the background drawn once, as the game keeps it
  if (!replay.Build(calls, *g.renderer) || !kept.Build(calls, *g.renderer)) {
    state.SkipWithError("the reference could not be built");
    return;
  }
  kept.KeepBackground();
  if (toNextFrame) {
    toNextFrame();
    kept.RedrawOnlyChangesTo(g.Capture());
    state.counters["ref_region_share"] =
        static_cast<double>(kept.regionPixels()) / (static_cast<double>(width) * height);
  }
  if (std::getenv("QUORREL_BENCH_PROFILE") != nullptr) replay.Profile();
  for (int i = 0; i < 5; ++i) {
    gameFrame();
    replay.Frame();
    kept.Frame();
  }
  std::size_t triangles = 0;
  for (const auto& call : calls) triangles += call.mesh.indices.size() / 3;
  double gameSeconds = 0;
  double replaySeconds = 0;
  double keptSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    gameFrame();
    const auto game = std::chrono::steady_clock::now();
    kept.Frame();
    const auto keptEnd = std::chrono::steady_clock::now();
    replay.Frame();
    const auto end = std::chrono::steady_clock::now();
    gameSeconds += Seconds(game - start);
    keptSeconds += Seconds(keptEnd - game);
    replaySeconds += Seconds(end - keptEnd);
    state.SetIterationTime(Seconds(game - start));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["reference_ms"] = keptSeconds / n * 1000;
  state.counters["ratio"] = keptSeconds > 0 ? gameSeconds / keptSeconds : 0;
  state.counters["replay_ms"] = replaySeconds / n * 1000;
  state.counters["ratio_to_replay"] = replaySeconds > 0 ? gameSeconds / replaySeconds : 0;
  state.counters["draw_calls"] = static_cast<double>(calls.size());
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["ref_runs"] = static_cast<double>(replay.runCount());
}

// Argument 0: the renderer's cheap paths; 1: every triangle blended, the path they replaced.
sdl::DrawingPath DrawingPathOf(const benchmark::State& state) {
  return state.range(0) == 0 ? sdl::DrawingPath::Cheap : sdl::DrawingPath::Blended;
}

// Every frame drawn whole, as when something on the screen moves.
void BM_HomeScreenFrame(benchmark::State& state) {
  Game g;
  if (!g.Build(DrawingPathOf(state))) {
    state.SkipWithError("no SDL or no content");
    return;
  }
  g.Frames(60);
  Paired(state, g, [&] { g.Frame(); });
}

void BM_LevelListFrame(benchmark::State& state) {
  Game g;
  if (!g.Build(DrawingPathOf(state))) {
    state.SkipWithError("no SDL or no content");
    return;
  }
  GameEventManager::Instance()->SendEvent(GameEventManager::PackSelectedEventId,
                                          {EventArg(g.firstPack())});
  g.screens().Show("pack_levels");
  g.Frames(60);
  Paired(state, g, [&] { g.Frame(); });
}

// A piece lifted from the tray and moved a unit each frame, back and forth over the board, drawn
// as the game's loop draws it: only the regions that changed, over the frame kept on screen. The
// reference redraws only the region that changes between two such frames. Arguments: the drawing
// path, and the window's width (its height in proportion).
void BM_DraggedPieceFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1));
  Game g(width, width * 16 / 9);
  if (!g.Build(DrawingPathOf(state))) {
    state.SkipWithError("no SDL or no content");
    return;
  }
  PackInfo& pack = g.firstPack();
  g.game().StartLevel(pack, *pack.LevelDatas()[0]);
  g.Frames(60);
  GameArea* area = g.engine->activeScene()->FindObjectOfType<GameArea>();
  if (area == nullptr || area->pieces().empty()) {
    state.SkipWithError("no board");
    return;
  }
  const Vector2 from = area->pieces().at(0).polygonContainerMarker->position();
  const Vector2 centre = area->boardContainer()->position();
  g.ui->events().PointerDown(-1, from);
  g.ui->events().PointerMove(-1, from + Vector2(0, 40));
  g.ui->events().PointerMove(-1, centre);
  g.Frames(10);
  int step = 0;
  const auto move = [&] {
    step = (step + 1) % 80;
    const float dx = static_cast<float>(step < 40 ? step : 80 - step);
    g.ui->events().PointerMove(-1, centre + Vector2(dx, 0));
  };
  Paired(
      state, g,
      [&] {
        move();
        g.ChangedFrame();
      },
      move);
  state.counters["drawn_in_part"] = static_cast<double>(g.ui->stats().framesDrawnInPart);
}

// A frame in which nothing changed, as the game's loop runs it: the update and the draw walk,
// which finds the frame the same as the one on screen and draws and presents nothing.
// `core_percent_at_60hz` is the share of one core that 60 such frames a second take.
void IdleFrames(benchmark::State& state, Game& g) {
  g.Frames(2);
  const auto drawnBefore = g.ui->stats().framesDrawn;
  for (auto _ : state) {
    g.engine->Frame(kDt);
    if (g.ui->DrawIfChanged(kClear)) g.renderer->EndFrame();
  }
  state.counters["frames_drawn"] = static_cast<double>(g.ui->stats().framesDrawn - drawnBefore);
  state.counters["core_percent_at_60hz"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 6000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IdleHomeScreenFrame(benchmark::State& state) {
  Game g;
  if (!g.Build()) {
    state.SkipWithError("no SDL or no content");
    return;
  }
  g.Frames(60);
  IdleFrames(state, g);
}

void BM_IdleBoardFrame(benchmark::State& state) {
  Game g;
  if (!g.Build()) {
    state.SkipWithError("no SDL or no content");
    return;
  }
  // A player who has dropped a piece before: a new player's first level shows a moving guide.
  g.game().Model().progress().MarkFirstDrop();
  PackInfo& pack = g.firstPack();
  g.game().StartLevel(pack, *pack.LevelDatas()[0]);
  g.Frames(60);
  IdleFrames(state, g);
}

BENCHMARK(BM_HomeScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK(BM_LevelListFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK(BM_DraggedPieceFrame)
    ->Args({0, 720})
    ->Args({1, 720})
    ->Args({0, 1440})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK(BM_IdleHomeScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorrel
