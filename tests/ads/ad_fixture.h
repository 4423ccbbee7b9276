#pragma once
// A scene with the ad manager over the scripted network: the loader overlay, a reward button
// that counts its grants, and frames stepped with a fixed delta.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/mediation_ad_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/ad_requests.h"
#include "game/game_context.h"
#include "platform/ads_scripted/scripted_ad_service.h"
#include "platform/log.h"

namespace quorrel::testing {

inline constexpr float kFrame = 1.0f / 60;

// A reward button stand-in: records every grant.
class GrantCounter : public Behaviour, public RewardAdReceiver {
 public:
  struct Grant {
    std::string id;
    double amount;
  };
  std::vector<Grant> grants;
  void OnRewardAdGranted(const std::string& id, double amount) override {
    grants.push_back({id, amount});
  }
};

// Records the time scale at the moment the loader overlay turns on and off, which shows the
// order in which a manager changes the two.
class LoaderProbe : public Behaviour {
 public:
  std::vector<float> scaleWhenShown;
  std::vector<float> scaleWhenHidden;
  void OnEnable() override { scaleWhenShown.push_back(Engine::Get().clock().timeScale()); }
  void OnDisable() override { scaleWhenHidden.push_back(Engine::Get().clock().timeScale()); }
};

class AdFixture : public ::testing::Test {
 protected:
  Engine engine;
  ScriptedAdService ads{engine.mainThread()};
  ScopedLogCapture capture;
  Scene* scene = nullptr;
  GameObject* loader = nullptr;
  LoaderProbe* probe = nullptr;
  MediationAdManager* manager = nullptr;

  // Builds the scene; with `start` the network's start-up is delivered (one frame).
  void Build(bool start = true, float timeoutSeconds = 10) {
    scene = &engine.LoadEmptyScene("ads");
    GameContext::Install(*scene);
    loader = &scene->CreateObject("ad_loader");
    loader->SetActive(false);
    probe = &loader->AddComponent<LoaderProbe>();
    manager = &scene->CreateObject("ad_manager")
                   .AddComponent<MediationAdManager>(
                       MediationAdSettings{"q7r2x9k4m", timeoutSeconds}, &ads);
    manager->SetLoader(loader);
    if (start) Frame();
  }
  void SetUp() override { Build(); }
  // The manager takes its subscriptions back as the scene unloads, before the network goes.
  void TearDown() override { engine.UnloadScene(); }

  GrantCounter& Button(const std::string& name = "reward_button") {
    return scene->CreateObject(name).AddComponent<GrantCounter>();
  }
  void Frame(int count = 1) { engine.Step(count, kFrame); }
  // Steps frames until `seconds` of real time have passed.
  void Seconds(float seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5f)); }
  bool Frozen() { return loader->activeSelf() && engine.clock().timeScale() == 0; }
  bool Running() { return !loader->activeSelf() && engine.clock().timeScale() == 1; }
  std::vector<std::string> Infos() { return capture.sink().Texts(LogLevel::Info); }
  std::vector<std::string> Errors() { return capture.sink().Texts(LogLevel::Error); }
  int Count(const std::string& line) {
    int n = 0;
    for (const LogLine& l : capture.sink().Lines()) n += l.text == line ? 1 : 0;
    return n;
  }
};

}  // namespace quorrel::testing
