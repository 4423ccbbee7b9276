#pragma once
// A headless UI scene for tests: an engine, a recording renderer, the UI system and an empty
// scene, with helpers to make UI objects and step frames with a fixed delta.

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_system.h"
#include "platform/renderer.h"

namespace quorrel {

class UIScene {
 public:
  UIScene()
      : engine_(MakeOptions()), ui_(engine_, &renderer_), scene_(&engine_.LoadEmptyScene("ui")) {}

  Engine& engine() { return engine_; }
  RecordingRenderer& renderer() { return renderer_; }
  UISystem& ui() { return ui_; }
  Scene& scene() { return *scene_; }
  EventSystem& events() { return ui_.events(); }

  // An object with a rectangle of `size` whose pivot sits at `position` in its parent's frame
  // (anchors at the parent's centre).
  GameObject& Make(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject& o = scene_->CreateObject(name, parent);
    o.rectTransform().anchoredPosition = position;
    o.rectTransform().sizeDelta = size;
    return o;
  }

  void Step(int frames = 1, float dt = 1.0f / 60) { engine_.Step(frames, dt); }
  void Render() { ui_.Render(); }

 private:
  static EngineOptions MakeOptions() {
    EngineOptions options;
    options.randomSeed = 7;
    return options;
  }
  Engine engine_;
  RecordingRenderer renderer_;
  UISystem ui_;
  Scene* scene_;
};

}  // namespace quorrel
