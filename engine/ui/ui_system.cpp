/*
 * Runs two passes over the active scene: a layout pass hooked into the engine's lateUpdate, and a
 * draw pass that records visible graphics into a DrawList and plays it to the renderer. shown_
 * holds the list last drawn and frame_ the one being made; DrawIfChanged compares them to skip a
 * frame or redraw just the regions that differ. redrawRequested_ overrides that comparison. Layout
 * has to run before drawing, since Record rebuilds stale meshes but lays nothing out.
 */
#include "engine/ui/ui_system.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_walk.h"

namespace quorrel {

namespace {
UISystem* g_current = nullptr;
}

UISystem::UISystem(Engine& engine, Renderer* renderer) : engine_(&engine), renderer_(renderer) {
  // Systems nest: the newest is current, and its destructor hands back both the pointer and the
  // hook taken here, so an inner system must end before the outer one.
  previous_ = g_current;
  g_current = this;
  previousLateUpdate_ = std::move(engine.lateUpdate);
  engine.lateUpdate = [this] {
    if (previousLateUpdate_) previousLateUpdate_();
    LateUpdate();
  };
}

UISystem::~UISystem() {
  shadows_.reset();
  engine_->lateUpdate = std::move(previousLateUpdate_);
  if (g_current == this) g_current = previous_;
}

UISystem* UISystem::TryGet() {
  return g_current;
}

ShadowTextures& UISystem::shadows() {
  if (!shadows_) shadows_ = std::make_unique<ShadowTextures>(renderer_);
  return *shadows_;
}

void UISystem::LateUpdate() {
  Scene* scene = engine_->activeScene();
  if (scene == nullptr) return;
  const float dt = engine_->clock().unscaledDeltaTime();
  WalkUI(*scene, [&](GameObject& object, const UINode& node) {
    Rect rect = node.rect;
    // Fitters run first, in a loop of their own, because Fit may resize the object after the walk
    // measured node.rect; meshes built below need the new rectangle whatever the component order.
    for (const auto& c : object.components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c.get())) {
        fitter->Fit();
        rect = object.rectTransform().rect();
      }
    }
    for (const auto& c : object.components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      Component* component = c.get();
      // Parents are visited before children, so what a grid or scroll view moves here is in place
      // when the walk computes the children's rectangles.
      if (auto* grid = dynamic_cast<GridLayoutGroup*>(component)) {
        grid->LayoutNow();
      } else if (auto* scroll = dynamic_cast<ScrollRect*>(component)) {
        scroll->LateUpdate(dt);
      } else if (auto* graphic = dynamic_cast<Graphic*>(component);
                 graphic != nullptr && node.alpha > 0) {
        graphic->RebuildIfNeeded(rect);
      }
    }
    return true;
  });
  // What the mouse is over, after this frame's layout; a change gets a frame of its own, in
  // which the hover looks follow.
  if (events_.UpdateHover()) engine_->WakeWithin(0);
}

void UISystem::Render(Color clearColor) {
  if (renderer_ == nullptr) return;
  Scene* scene = engine_->activeScene();
  if (scene != nullptr) {
    Record(*scene, shown_, clearColor);
  } else {
    shown_.Clear(clearColor);
  }
  redrawRequested_ = false;
  renderer_->BeginFrame(clearColor);
  shown_.DrawInto(*renderer_);
  renderer_->EndFrame();
  ++stats_.framesDrawn;
}

bool UISystem::DrawIfChanged(Color clearColor) {
  if (renderer_ == nullptr) return false;
  if (Scene* scene = engine_->activeScene()) {
    Record(*scene, frame_, clearColor);
  } else {
    frame_.Clear(clearColor);
  }
  if (!redrawRequested_ && frame_ == shown_) {
    ++stats_.framesSkipped;
    return false;
  }
  const bool whole = redrawRequested_;
  redrawRequested_ = false;
  // After the swap frame_ holds what is on screen and shown_ what should be there;
  // DrawChangedRegions relies on these roles.
  std::swap(frame_, shown_);
  ++stats_.framesDrawn;
  // A requested redraw cannot go by regions, as the pixels on screen may no longer be those of
  // frame_.
  if (!whole && DrawChangedRegions(clearColor)) {
    ++stats_.framesDrawnInPart;
    return true;
  }
  renderer_->BeginFrame(clearColor);
  shown_.DrawInto(*renderer_);
  return true;
}

bool UISystem::DrawChangedRegions(Color clearColor) {
  // Past this share of the screen, one pass over the whole frame costs less than the regions'.
  constexpr float kMostOfTheScreen = 0.6f;
  DrawList::ChangedRegions(frame_, shown_, regions_);
  // Lists that differ only where nothing is drawn still ask the backend whether it kept its frame.
  if (regions_.empty()) regions_.push_back(Rect{});
  float area = 0;
  for (const Rect& r : regions_) area += r.width * r.height;
  const Vector2 screen = Engine::CurrentScreenSize();
  // On a 1000 by 500 screen the limit is 300,000 square units; two regions of 160,000 each exceed
  // it, even if they overlap, and the whole frame is drawn.
  if (area > kMostOfTheScreen * screen.x * screen.y) return false;
  for (std::size_t i = 0; i < regions_.size(); ++i) {
    const std::optional<Rect> drawn = renderer_->BeginRegion(clearColor, regions_[i]);
    if (!drawn) {
      // Nothing has been drawn yet at the first region, so the caller can still draw the whole
      // frame.
      if (i == 0) return false;
      continue;  // not expected: a backend keeps its frame or does not
    }
    shown_.DrawInto(*renderer_, &*drawn);
  }
  return true;
}

void UISystem::SetPixelsPerUnit(float scale) {
  // The negation refuses NaN along with zero and negatives, as MinimumTextSize divides by this
  // value: a scale of 0.5 gives 12 / 0.5 = 24 units.
  if (!(scale > 0) || scale == pixelsPerUnit_) return;
  pixelsPerUnit_ = scale;
  Scene* scene = engine_ != nullptr ? engine_->activeScene() : nullptr;
  if (scene == nullptr) return;
  for (Text* text : scene->FindObjectsOfType<Text>(true)) text->OnMinimumSizeChanged();
}

void UISystem::DrawAgain() {
  if (renderer_ == nullptr) return;
  renderer_->BeginFrame(shown_.clearColor());
  shown_.DrawInto(*renderer_);
}

void UISystem::Draw(const Scene& scene, Renderer& renderer) {
  Record(scene, frame_, Color::Black());
  frame_.DrawInto(renderer);
  // Drawn into the screen's renderer, this frame replaces what was on it.
  if (&renderer == renderer_) redrawRequested_ = true;
}

void UISystem::Record(const Scene& scene, DrawList& list, Color clearColor) {
  list.Clear(clearColor);
  stats_.drawCalls = 0;
  stats_.graphicsDrawn = 0;
  WalkUI(scene, [&](GameObject& object, const UINode& node) {
    // Returns true so that the walk goes on: a CanvasGroup further down with ignoreParentGroups
    // sets its own alpha and can be visible again.
    if (node.alpha <= 0) return true;  // a fully transparent group draws nothing below it
    for (const auto& c : object.components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      if (graphic == nullptr) continue;
      const float alpha = node.alpha * graphic->drawAlpha();
      if (alpha <= 0) continue;
      // Catches graphics LateUpdate did not rebuild, such as one under a zero alpha at that time
      // or one in a scene handed straight to Draw.
      graphic->RebuildIfNeeded(node.rect);
      ++stats_.graphicsDrawn;
      for (const MeshPart& part : graphic->parts()) {
        if (part.mesh.indices.empty()) continue;
        list.Add(part.mesh, node.world, part.texture, node.clipped ? &node.clip : nullptr, alpha);
        ++stats_.drawCalls;
      }
    }
    return true;
  });
}

}  // namespace quorrel
