#pragma once
// The loading scene the game starts with: the title over the loading bar ("loading_bar"), which
// fills in jumps for 3 to 8 seconds before the game scene is loaded. The wait is used for work the
// game would otherwise do later (level files parsed, piece pictures loaded), one small step per
// frame; that work never makes the wait longer or shorter.

#include <functional>
#include <string>

namespace quorrel {

class Engine;

inline constexpr const char* kLoadingSceneName = "loading";

// One step of work ahead of the next scene; false once nothing is left.
using WarmUpStep = std::function<bool()>;

void RegisterLoadingScene(Engine& engine, std::string nextSceneName, WarmUpStep warmUp = {});

}  // namespace quorrel
