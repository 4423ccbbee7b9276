#pragma once
// The scene that plays levels until the game's screens exist: the game's services from
// content/game.json, the game screen with its board, and the first open level not yet completed
// (in catalogue order) started by the game manager. A completed level leads to the next one of
// its pack after a short pause; Escape quits.

namespace quorrel {

class Scene;

inline constexpr const char* kPlaySceneName = "play";

void BuildPlayScene(Scene& scene);

}  // namespace quorrel
