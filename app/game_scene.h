#pragma once
// The game scene: the composition root of the game. One function builds it, top to bottom, from
// content/game.json: the save service, the event hub, the currencies, the sounds, the game manager
// with the catalogue, and the interface over them (ui/game_ui.h): the game opens on the home
// screen, and the game screen shows the board of the level the game manager starts.

#include <cstddef>
#include <string>

#include "ads/engagement/engagement_settings.h"
#include "app/loading_scene.h"
#include "game/game_content.h"
#include "platform/folders.h"
#include "platform/result.h"

namespace quorrel {

class AdService;
class Audio;
class Engine;
class GameManager;
class HttpClient;
struct OnlineBackends;
class Scene;
class Share;

inline constexpr const char* kGameSceneName = "game";

// A level's place in the catalogue.
struct CatalogueIndex {
  std::size_t bundle = 0;
  std::size_t pack = 0;
  std::size_t level = 0;
};

// What the scene is made from, read and checked before anything is written to the data folder.
struct GameSceneSetup {
  GameContent content;
  CatalogueIndex
      firstLevel;  // the first playable level of the catalogue (a catalogue without one is refused)
  EngagementSettings engagement;  // the daily reward, the store page address
  Share* share = nullptr;         // the platform's share (not owned); none: sharing is off
  Folders folders;                // the run's data and content folders
};

// Reads game.json from the content folder and finds the catalogue's first playable level; then
// logs one warning per file the content names but does not hold (WarnOfBrokenContent). Without
// folders, the environment's choice of each (tests). A failure names the file and the problem.
Result<GameSceneSetup> LoadGameSceneSetup(const Folders& folders = Folders::FromEnvironment());
void WarnOfBrokenContent(const std::string& contentFolder);
// The same over game.json's text (tests); level files come from the content folder.
Result<GameSceneSetup> MakeGameSceneSetup(Result<GameContent> loaded,
                                          const std::string& sourceName);

// The app's outside services a game scene is built over; the app owns them and keeps them until
// the scene is gone. Any may be null: no sound, no connectivity probe, no ads, no online services.
struct SceneServices {
  Audio* audio = nullptr;            // the sound service's device
  HttpClient* http = nullptr;        // the web client of the probe and the promotion pictures
  AdService* ads = nullptr;          // the ad-mediation service
  OnlineBackends* online = nullptr;  // the document store, messaging, crash reports, pictures
};

// Builds the scene from `setup` over `services`: makes the scene's GameContext from them and
// hands it down to everything built.
void BuildGameScene(Scene& scene, GameSceneSetup setup, const SceneServices& services = {});

// Registers the scene under kGameSceneName. Its first build uses `setup`; a later one (the scene
// loaded again) reads game.json afresh, and logs an error and shows an empty scene when it has
// become unreadable meanwhile. The step it returns does the first build's work that can be done
// ahead (a loading screen calls it): each call parses one pack's level files or loads one piece
// picture, until the scene is built.
WarmUpStep RegisterGameScene(Engine& engine, GameSceneSetup setup, SceneServices services = {});

}  // namespace quorrel
