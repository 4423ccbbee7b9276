// The game scene's ad objects and the network game.json chooses.

#include "app/ads_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/ads_initializer.h"
#include "ads/house/house_ad_service.h"
#include "ads/mediation_ad_manager.h"
#include "app/game_scene.h"
#include "engine/ui/text.h"
#include "game/game_context.h"
#include "platform/ads_scripted/scripted_ad_service.h"
#include "platform/files.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// Builds the real game scene from the shipped content over a scripted ad network, then follows one
// interstitial show from freeze to release. The second test gives small JSON sections to
// MakeAdNetwork and checks which kind of service, or which error, comes back.
TEST(GameSceneAds, TheSceneStartsTheNetworkWithTheKeyOfGameJsonAndKeepsItsLoaderHidden) {
  testing::ScopedDataFolder data;
  testing::ScopedShippedContent content;
  Result<GameSceneSetup> setup = LoadGameSceneSetup();
  ASSERT_TRUE(setup.ok()) << setup.error();
  UIScene ui;
  // Declared after the scene because it uses the engine's main-thread queue, and so destroyed
  // before it.
  ScriptedAdService ads(ui.engine().mainThread());
  RecordingAudio audio;
  // The scene receives plain pointers to the audio and ad services, which stay owned by the test.
  BuildGameScene(ui.scene(), std::move(setup.value()), SceneServices{.audio = &audio, .ads = &ads});
  ui.Step(2);
  EXPECT_EQ(ads.requests().initKeys, std::vector<std::string>{"q7r2x9k4m"});
  EXPECT_EQ(ads.requests().interstitialLoads, 1);
  GameObject* loader = ui.scene().Find("ad_loader");
  ASSERT_NE(loader, nullptr);
  EXPECT_FALSE(loader->activeSelf());
  ASSERT_NE(MediationAdManager::_instance(), nullptr);
  // The manager has to hold the very loader found in the scene, otherwise a show would freeze the
  // game with nothing on screen.
  EXPECT_EQ(MediationAdManager::_instance()->loader(), loader);
  const GameContext* context = GameContext::Of(ui.scene());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->ads, MediationAdManager::_instance());
  ASSERT_NE(AdsInitializer::_instance(), nullptr);
  EXPECT_FALSE(AdsInitializer::_instance()->rewardAdID.empty());
  ASSERT_NE(AdsManager::instance, nullptr);
  EXPECT_EQ(AdsManager::instance->gameObject().parent(), nullptr)
      << "a root, so it can outlive the scene";

  // A show freezes the game behind the loader until the network answers.
  ads.interstitialReady = true;
  context->ads->ShowInterstitialAd();
  EXPECT_TRUE(loader->activeSelf());
  EXPECT_EQ(ui.engine().clock().timeScale(), 0);
  // The answer takes effect in the next frame, so the loader is checked only after a step.
  ads.InterstitialClosed();
  ui.Step(1);
  EXPECT_FALSE(loader->activeSelf());
  EXPECT_EQ(ui.engine().clock().timeScale(), 1);
  // The scene still points to the local audio and ad services, so it is unloaded before they go
  // out of scope.
  ui.engine().UnloadScene();
}

TEST(GameSceneAds, GameJsonChoosesTheNetworkAndABrokenSectionIsAnError) {
  testing::ScopedShippedContent content;
  Engine engine;
  struct Case {
    std::string json;
    bool house;
    std::string error;
  };
  // Naming no network selects the house one, while "none" gives a different service without an
  // error. The last two sections each spoil one value: a catalogue that does not exist, and a key
  // of five characters instead of nine.
  const Case cases[] = {
      {R"({"app_key": "q7r2x9k4m"})", true, ""},
      {R"({"network": "none", "app_key": "q7r2x9k4m"})", false, ""},
      {R"({"app_key": "q7r2x9k4m", "house": {"catalogue": "ads/missing.json"}})", true,
       "the house ad catalogue ads/missing.json cannot be read"},
      {R"({"app_key": "short"})", true, "\"ads.app_key\" must be nine letters or digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Result<std::unique_ptr<AdService>> made =
        MakeAdNetwork(ParseJson(c.json).ValueOr({}), engine, resources::ContentFolder());
    // A successful result has an empty error text, so one comparison serves both outcomes.
    EXPECT_EQ(made.error(), c.error);
    // A failed result has no service to look at, so the checks below are for successful cases
    // only.
    if (!c.error.empty()) continue;
    ASSERT_NE(made.value(), nullptr);
    EXPECT_EQ(dynamic_cast<HouseAdService*>(made.value().get()) != nullptr, c.house);
  }
  // An empty node stands for a game.json without an ads section, which must not count as an error.
  Result<std::unique_ptr<AdService>> off =
      MakeAdNetwork(JsonNode(), engine, resources::ContentFolder());
  EXPECT_TRUE(off.ok());
  EXPECT_EQ(dynamic_cast<HouseAdService*>(off.value().get()), nullptr) << "no section: ads off";
}

}  // namespace
}  // namespace quorrel
