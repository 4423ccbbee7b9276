/*
 * Finds the context a scene holds, or gives it one. The Of overloads step from component to object
 * to scene, so the scene is the one place asked, and its null reaches the caller.
 */
#include "game/game_context.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {

std::string GameContext::DataFolder() const {
  return folders.data.empty() ? files::DataFolder() : folders.data;
}

std::string GameContext::ContentFolder() const {
  return folders.content.empty() ? resources::ContentFolder() : folders.content;
}

GameContext* GameContext::Of(const Scene& scene) {
  return scene.context<GameContext>();
}

GameContext* GameContext::Of(const GameObject& object) {
  return Of(object.scene());
}

GameContext* GameContext::Of(const Component& component) {
  return Of(component.gameObject());
}

GameContext* GameContext::Active() {
  // No engine or no active scene gives null.
  Engine* engine = Engine::TryGet();
  Scene* scene = engine != nullptr ? engine->activeScene() : nullptr;
  return scene != nullptr ? Of(*scene) : nullptr;
}

GameContext& GameContext::Install(Scene& scene, GameContext context) {
  return scene.SetContext(std::make_shared<GameContext>(std::move(context)));
}

GameContext& GameContext::Install(Scene& scene) {
  return Install(scene, GameContext());
}

GameContext& GameContext::Ensure(Scene& scene) {
  // A context already there is returned as it is, so slots its managers took survive a second
  // call.
  if (GameContext* held = Of(scene)) return *held;
  return Install(scene);
}

}  // namespace quorrel
