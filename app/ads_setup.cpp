/*
 * Turns the "ads" section of the content into an ad service, and fills a scene with the objects
 * that show ads. The two entry points each parse the section for themselves: MakeAdNetwork hands a
 * parse error back to its caller, while BuildAdObjects logs it and leaves the scene without ad
 * objects. They pass nothing to each other here; an interstitial the popups ask for finds its
 * target through the scene's GameContext at the moment of the request.
 */
#include "app/ads_setup.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "ads/ads_initializer.h"
#include "ads/ads_settings.h"
#include "ads/house/house_ad_service.h"
#include "ads/house/rounded_panel.h"
#include "ads/mediation_ad_manager.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/game_context.h"
#include "platform/ads_none/no_fill_ad_service.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "ui/popup_manager.h"

namespace quorrel {

namespace {

constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kSurface{0x24 / 255.0f, 0x2A / 255.0f, 0x3D / 255.0f, 1};
constexpr Color kPrimary{0x6C / 255.0f, 0x8C / 255.0f, 0xFF / 255.0f, 1};
constexpr Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
// At 1.2 cycles a second one round takes about 0.83 s, so with three dots each peaks about 0.28 s
// after the one before it.
constexpr double kDotCyclesPerSecond = 1.2;

// Values the scene sets for the networks this game does not drive (their managers only keep them).
constexpr const char* kOtherGameId = "5123456";
constexpr const char* kOtherBannerId = "Banner_Desktop";
constexpr const char* kOtherInterstitialId = "Interstitial_Desktop";
constexpr const char* kOtherRewardedId = "Rewarded_Desktop";

// Three dots that brighten in turn, on real time: game time is frozen while the loader shows.
class LoaderDots : public Behaviour {
 public:
  // Borrowed pointers to shapes on child objects of the card. An empty list is harmless: the loop
  // that divides by its size never runs.
  std::vector<Graphic*> dots;
  void Update() override {
    const double t = Engine::Get().clock().realtimeSinceStartup();
    for (std::size_t i = 0; i < dots.size(); ++i) {
      // Counted in whole turns, each dot lagging by its share of one. At t = 0 the first of three
      // dots has phase 0, wave 1 and alpha 1; the second has phase -1/3, cosine -0.5, wave 0.25
      // and alpha 0.475. Alpha stays between 0.3 and 1, so a dot never vanishes.
      const double phase =
          t * kDotCyclesPerSecond - static_cast<double>(i) / static_cast<double>(dots.size());
      const float wave = 0.5f + 0.5f * static_cast<float>(std::cos(phase * 2 * std::numbers::pi));
      Color c = kPrimary;
      c.a = 0.3f + 0.7f * wave;
      dots[i]->SetColor(c);
    }
  }
};

// A dimmed screen with a small card: a turning piece and "Loading ad". It takes every pointer
// hit, so nothing behind it reacts while an ad opens. Starts hidden.
GameObject& BuildLoader(Scene& scene, const std::string& name, GameObject* parent) {
  GameObject& loader = scene.CreateObject(name, parent);
  if (parent == nullptr) loader.AddComponent<Canvas>();
  loader.rectTransform().StretchToParent();
  loader.AddComponent<RoundedPanel>().radius = 0;
  loader.GetComponent<RoundedPanel>()->SetColor(kDim);

  GameObject& card = scene.CreateObject("loader_card", &loader);
  card.rectTransform().sizeDelta = {360, 200};
  auto& panel = card.AddComponent<RoundedPanel>();
  panel.radius = 24;
  panel.SetColor(kSurface);

  auto& dots = card.AddComponent<LoaderDots>();
  for (int i = 0; i < 3; ++i) {
    GameObject& dot = scene.CreateObject("loader_dot", &card);
    // The offsets come out as -44, 0 and 44, which centres the row on the card and leaves 20 units
    // between dots 24 wide.
    dot.rectTransform().anchoredPosition = {static_cast<float>(i - 1) * 44, 30};
    dot.rectTransform().sizeDelta = {24, 24};
    auto& shape = dot.AddComponent<RoundedPanel>();
    // Half the side, which makes the square panel a circle.
    shape.radius = 12;
    shape.SetColor(kPrimary);
    shape.raycastTarget = false;
    dots.dots.push_back(&shape);
  }

  GameObject& label = scene.CreateObject("loader_text", &card);
  label.rectTransform().anchoredPosition = {0, -50};
  label.rectTransform().sizeDelta = {320, 40};
  auto& text = label.AddComponent<Text>();
  text.SetText("Loading ad");
  text.SetFontSize(26);
  text.SetColor(kText);
  text.SetAlignment(TextAnchor::MiddleCenter);
  text.raycastTarget = false;

  loader.SetActive(false);
  return loader;
}

}  // namespace

Result<std::unique_ptr<AdService>> MakeAdNetwork(const JsonNode& adsSection, Engine& engine,
                                                 const std::string& contentFolder) {
  const Result<AdsSettings> ads = ParseAdsSettings(adsSection);
  if (!ads.ok()) return Error{ads.error()};
  // Decided before the house settings are parsed, so a mistake in them cannot stop a game that
  // runs without ads. Every other name ParseAdsSettings lets through gets the house service.
  if (ads.value().network == "none") {
    return std::unique_ptr<AdService>(MakeNoFillAdService(engine.mainThread()));
  }
  const Result<HouseAdSettings> parsed = ParseHouseAdSettings(ads.value().house);
  if (!parsed.ok()) return Error{parsed.error()};
  const HouseAdSettings& house = parsed.value();
  const Result<std::string> text = resources::ReadText(contentFolder, house.catalogue);
  // A catalogue that cannot be read fails the whole call, whereas problems found inside it are
  // only logged and the remaining creatives are still used.
  if (!text) return Error{Format("the house ad catalogue {0} cannot be read", house.catalogue)};
  HouseCatalogue catalogue = ParseHouseCatalogue(text.value());
  for (const std::string& problem : catalogue.problems) {
    log::Warning(Format("[HouseAds] {0}: {1}", house.catalogue, problem));
  }
  return std::unique_ptr<AdService>(std::make_unique<HouseAdService>(
      engine, house, std::move(catalogue.creatives), engine.mainThread()));
}

void BuildAdObjects(Scene& scene, const JsonNode& adsSection) {
  // Checked before any object is made, so a bad section adds neither a loader nor a manager and
  // leaves the popups' interstitial hook as it was.
  const Result<AdsSettings> ads = ParseAdsSettings(adsSection);
  if (!ads.ok()) {
    log::Error(Format("[App] The ads cannot be set up: {0}", ads.error()));
    return;
  }
  // One loader serves the ad manager, the reward handler and the initializer, so it is built
  // before them.
  GameObject& loader = BuildLoader(scene, "ad_loader", nullptr);
  auto& manager =
      scene.CreateObject("ad_manager").AddComponent<MediationAdManager>(ads.value().manager);
  manager.SetLoader(&loader);
  // The "next_level" pacing of the popups asks for its interstitials here.
  if (PopupManager::Exists()) {
    // The context is looked up on each call, and without a context or its ads the request does
    // nothing. The scene is captured by reference, so the hook must not be called once that scene
    // is gone.
    PopupManager::Instance()->showInterstitialAd = [&scene] {
      if (const GameContext* context = GameContext::Of(scene); context && context->ads)
        context->ads->ShowInterstitialAd();
    };
  }

  GameObject& other = scene.CreateObject("ads_initializer");
  auto& handler = other.AddComponent<RewardAdHandler>();
  handler.adLoaderUI = &loader;
  auto& initializer = other.AddComponent<AdsInitializer>();
  initializer.gameID = kOtherGameId;
  initializer.bannerAdID = kOtherBannerId;
  initializer.interAdID = kOtherInterstitialId;
  initializer.rewardAdID = kOtherRewardedId;
  initializer.rewardAdHandler = &handler;
  initializer.adLoaderUI = &loader;

  // A root of its own: the whole object survives scene loads, its loader with it.
  GameObject& kept = scene.CreateObject("ads_manager");
  auto& adsManager = kept.AddComponent<AdsManager>();
  adsManager.bannerID = kOtherBannerId;
  adsManager.interstitialID = kOtherInterstitialId;
  adsManager.rewardID = kOtherRewardedId;
  adsManager.appOpenID = "AppOpen_Desktop";
  // The shared "ad_loader" is not under this object and would not be kept with it, hence a second
  // loader built as its child.
  adsManager.adLoaderUI = &BuildLoader(scene, "ads_manager_loader", &kept);
}

}  // namespace quorrel
