#pragma once
// The UI layer of the engine: the event system, the layout pass and the draw pass.
//
// One UISystem exists at a time, beside the Engine; UISystem::TryGet() reaches it. Making one
// hooks the engine's lateUpdate: after every frame's Update and routines it runs the layout
// pass (grid layouts, scroll views) and rebuilds the meshes of graphics marked dirty. The front
// end then calls Render() once per frame to hand every visible graphic to the Renderer.
//
//   Engine engine;
//   SdlRenderer renderer(window);       // any Renderer; RecordingRenderer in tests
//   UISystem ui(engine, &renderer);
//   ... per frame: feed ui.events().PointerDown/Move/Up, engine.Frame(dt), ui.Render(clear);
//
// A frame loop that should spend nothing on frames in which nothing changed calls
// DrawIfChanged instead of Render and presents only when it drew (see engine/ui/draw_list.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/shadow_textures.h"
#include "platform/math.h"
#include "platform/renderer.h"

namespace quorrel {

class Engine;
class GameObject;
class Graphic;
class Scene;

struct UIStats {
  std::int64_t meshRebuilds = 0;       // since the system was made
  int drawCalls = 0;                   // in the last Render
  int graphicsDrawn = 0;               // in the last Render
  std::int64_t framesDrawn = 0;        // by Render and DrawIfChanged, since the system was made
  std::int64_t framesSkipped = 0;      // by DrawIfChanged: the same as the frame on screen
  std::int64_t framesDrawnInPart = 0;  // by DrawIfChanged: only the regions that changed
};

class UISystem {
 public:
  explicit UISystem(Engine& engine, Renderer* renderer = nullptr);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  static UISystem* TryGet();

  EventSystem& events() { return events_; }
  const EventSystem& events() const { return events_; }
  Renderer* renderer() const { return renderer_; }
  // The textures made with the renderer before are its own to free.
  void SetRenderer(Renderer* renderer) {
    renderer_ = renderer;
    shadows_.reset();
  }
  // Textures and fonts come from the renderer; null without one (graphics then draw untextured
  // and text measures as empty).
  TextureSource* textures() const { return renderer_; }
  FontProvider* fonts() const { return renderer_; }
  // The shadows' nine-slice textures, made with the renderer's textures.
  ShadowTextures& shadows();

  // Layout of grid layouts and scroll views, then dirty meshes (the engine calls it each frame).
  void LateUpdate();
  // BeginFrame, the draw pass over the active scene, EndFrame.
  void Render(Color clearColor = Color::Black());
  // The draw pass alone over a scene, into a renderer.
  void Draw(const Scene& scene, Renderer& renderer);

  // The draw pass of the active scene into the renderer, only when the frame differs from the
  // one last drawn (or a redraw was asked for): then the frame or, when the renderer keeps its
  // last frame, only the regions where the two differ, and true; the caller presents with
  // EndFrame. False, and nothing reaches the renderer, when the frame is the same as the one on
  // screen.
  bool DrawIfChanged(Color clearColor);
  // BeginFrame and the meshes of the frame last drawn, again (a screenshot of a skipped frame).
  void DrawAgain();
  // The next DrawIfChanged draws whatever the list: the window lost its pixels or changed size.
  void RequestRedraw() { redrawRequested_ = true; }

  // Screen pixels per reference unit (the front end's scale, 1 without one). Body text is drawn
  // no smaller than kMinimumTextPixels on screen at any scale: below 12 / scale units it is
  // drawn at that size instead (icons keep their size).
  static constexpr float kMinimumTextPixels = 12;
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void SetPixelsPerUnit(float scale);
  // The smallest font size, in units, text is drawn in at the current scale.
  float MinimumTextSize() const { return kMinimumTextPixels / pixelsPerUnit_; }

  const UIStats& stats() const { return stats_; }
  void CountRebuild() { ++stats_.meshRebuilds; }

 private:
  Engine* engine_;
  Renderer* renderer_;
  EventSystem events_;
  UIStats stats_;
  // Records the draw pass over `scene` into `list`.
  void Record(const Scene& scene, DrawList& list, Color clearColor);
  // Redraws the regions where shown_ differs from frame_ (the frame on screen until now); false
  // when a whole frame is the better or the only way.
  bool DrawChangedRegions(Color clearColor);
  std::vector<Rect> regions_;
  DrawList frame_;  // the frame being made
  DrawList shown_;  // the frame last drawn
  bool redrawRequested_ = true;
  float pixelsPerUnit_ = 1;
  UISystem* previous_ = nullptr;
  std::function<void()> previousLateUpdate_;
  std::unique_ptr<ShadowTextures> shadows_;
};

}  // namespace quorrel
