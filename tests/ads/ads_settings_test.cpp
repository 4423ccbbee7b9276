// The ad settings of game.json, the house catalogue, and the "none" network's answers.

#include "ads/ads_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/house/house_ad_settings.h"
#include "platform/ads_none/no_fill_ad_service.h"
#include "platform/files.h"
#include "tests/ads/ad_fixture.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// Text that is not JSON becomes a default node instead of stopping the test, so a typo in a case
// shows up as a wrong result further on.
JsonNode Parse(const std::string& text) {
  return ParseJson(text).ValueOr({});
}

// Each refusal is compared with its full message, so a change of wording in the parser must be
// made here too. The defaults in Case are what the parser must give for members left out: the
// first row holds just a key and expects "house" and 10 seconds.
TEST(AdsSettings, ReadsTheNetworkTheKeyAndTheTimeOutAndRefusesWhatIsUnusable) {
  struct Case {
    std::string json;
    std::string error;  // empty: accepted
    std::string network = "house";
    float timeout = 10;
  };
  // The key cases sit on both sides of nine characters (eight, then ten), then try a hyphen and a
  // bare number of nine digits. Messages repeat a bad value as JSON, which is why 1 appears
  // without quotes and "10" with them.
  const Case cases[] = {
      {R"({"app_key": "q7r2x9k4m"})", ""},
      {R"({"network": "none", "app_key": "A1B2C3D4E", "show_timeout_seconds": 2.5})", "", "none",
       2.5f},
      {R"({"network": "scripted", "app_key": "q7r2x9k4m"})",
       R"("ads.network" "scripted" is not "house" or "none")"},
      {R"({"network": 1, "app_key": "q7r2x9k4m"})", R"("ads.network" 1 is not "house" or "none")"},
      {R"({})", R"("ads.app_key" must be nine letters or digits)"},
      {R"({"app_key": "q7r2x9k4"})", R"("ads.app_key" must be nine letters or digits)"},
      {R"({"app_key": "q7r2x9k4m0"})", R"("ads.app_key" must be nine letters or digits)"},
      {R"({"app_key": "q7r2-9k4m"})", R"("ads.app_key" must be nine letters or digits)"},
      {R"({"app_key": 123456789})", R"("ads.app_key" must be nine letters or digits)"},
      {R"({"app_key": "q7r2x9k4m", "show_timeout_seconds": 0})",
       R"("ads.show_timeout_seconds" 0 is not a time above 0 and at most 600)"},
      {R"({"app_key": "q7r2x9k4m", "show_timeout_seconds": "10"})",
       R"("ads.show_timeout_seconds" "10" is not a time above 0 and at most 600)"},
      {R"([1])", R"("ads" is not an object)"},
  };
  // A default node stands for a game.json with no "ads" member. It is accepted and means no ads,
  // while an "ads" object that is present but empty is refused in the table for its missing key.
  const Result<AdsSettings> absent = ParseAdsSettings(JsonNode());
  ASSERT_TRUE(absent.ok());
  EXPECT_EQ(absent.value().network, "none") << "a game.json without ads has them off";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const Result<AdsSettings> r = ParseAdsSettings(Parse(c.json));
    // An accepted case expects an empty error, so this one comparison covers success as well as
    // refusal.
    EXPECT_EQ(r.error(), c.error);
    // The r.ok() part keeps value() from being called on a result whose unexpected error was
    // reported just above.
    if (!c.error.empty() || !r.ok()) continue;
    EXPECT_EQ(r.value().network, c.network);
    // Exact comparison works because 2.5 and 10 have exact binary forms.
    EXPECT_EQ(r.value().manager.showTimeoutSeconds, c.timeout);
  }
}

// Follows the shipped content from file to file: game.json names the catalogue, and the catalogue
// names the pictures. The steps that later ones read from use ASSERT, since going on without their
// value would make no sense.
TEST(AdsSettings, TheShippedGameJsonChoosesTheHouseNetworkWithAKey) {
  const std::string path = testing::SourceDir() + "/content/game.json";
  const auto text = files::ReadText(path);
  ASSERT_TRUE(text.ok()) << text.error();
  const Result<AdsSettings> r = ParseAdsSettings(ParseJson(text.value()).ValueOr({})["ads"]);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().network, "house");
  EXPECT_EQ(r.value().manager.appKey.size(), 9u);
  const Result<HouseAdSettings> house = ParseHouseAdSettings(r.value().house);
  ASSERT_TRUE(house.ok()) << house.error();
  const auto catalogue =
      files::ReadText(testing::SourceDir() + "/content/" + house.value().catalogue);
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  const HouseCatalogue parsed = ParseHouseCatalogue(catalogue.value());
  // The streamed front() is evaluated when the expectation fails, and then the list has at least
  // one entry.
  EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
  EXPECT_GE(parsed.creatives.size(), 4u);
  // The catalogue parser is given text and no folder, so a picture missing from the content folder
  // has to be caught here.
  for (const HouseCreative& c : parsed.creatives) {
    EXPECT_TRUE(files::Exists(testing::SourceDir() + "/content/" + c.picture)) << c.picture;
  }
}

// Tries 0, which must pass, and the values -1 and 61 just outside the range. The other bad inputs
// are a boolean for a time, an empty catalogue path, and settings that are not an object.
TEST(HouseAdSettings, TimesAreSecondsFromZeroToAMinute) {
  const Result<HouseAdSettings> ok = ParseHouseAdSettings(Parse(
      R"({"load_seconds": 0, "interstitial_close_delay_seconds": 2, "rewarded_seconds": 30})"));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok.value().loadSeconds, 0);
  EXPECT_EQ(ok.value().interstitialCloseDelaySeconds, 2);
  EXPECT_EQ(ok.value().rewardedSeconds, 30);
  // The input names no catalogue, so this is the default path.
  EXPECT_EQ(ok.value().catalogue, "ads/house_ads.json");
  for (const char* bad : {R"({"load_seconds": -1})", R"({"rewarded_seconds": 61})",
                          R"({"rewarded_seconds": true})", R"({"catalogue": ""})", R"("house")"}) {
    EXPECT_FALSE(ParseHouseAdSettings(Parse(bad)).ok()) << bad;
  }
}

TEST(HouseCatalogue, KeepsUsableCreativesAndNamesTheOthers) {
  // The raw string needs its own delimiter: the link of "b" contains a closing parenthesis
  // followed by a quote, which would end a plain R"( literal early.
  const HouseCatalogue c = ParseHouseCatalogue(R"json({"creatives": [
    {"id": "a", "picture": "pictures/sunset.png", "title": "A", "text": "t", "link": "https://example.org/a"},
    {"id": "b", "picture": "pictures/ocean.png", "title": "B", "link": "javascript:alert(1)"},
    {"id": "c", "picture": "pictures/ocean.png", "title": "C", "link": "http://example.org/c"},
    {"id": "", "picture": "pictures/ocean.png", "title": "D", "link": "https://example.org/d"},
    {"id": "e", "title": "E", "link": "https://example.org/e"}
  ]})json");
  // ASSERT, because the next line indexes the list.
  ASSERT_EQ(c.creatives.size(), 1u);
  EXPECT_EQ(c.creatives[0].id, "a");
  // The numbers are positions in the input counted from 0, so "b", the second entry, is creative
  // 1. Creative 3 has an empty id and creative 4 has no picture; both get the same message.
  EXPECT_EQ(c.problems, (std::vector<std::string>{
                            "creative 1 left out: its link is not an https address",
                            "creative 2 left out: its link is not an https address",
                            "creative 3 left out: it needs an id, a picture and a title",
                            "creative 4 left out: it needs an id, a picture and a title",
                        }));
  // A catalogue that cannot be read at all is reported through the same problems list, so a caller
  // has one place to look.
  EXPECT_FALSE(ParseHouseCatalogue("{").problems.empty());
  EXPECT_EQ(ParseHouseCatalogue(R"({"ads": []})").problems,
            std::vector<std::string>{"the catalogue has no \"creatives\" list"});
}

// Ads off: the manager starts, every load fails with the "no fill" code, and nothing ever shows
// or freezes the game.
TEST(NoAdsNetwork, EveryLoadFailsWithNoFillAndNothingFreezes) {
  // Declared first and so destroyed last: the service is made with this engine's main thread.
  Engine engine;
  std::unique_ptr<AdService> none = MakeNoFillAdService(engine.mainThread());
  ScopedLogCapture capture;
  {
    // The manager holds a raw pointer to the service, so the scene is unloaded inside this block,
    // while `none` is still alive.
    Scene& scene = engine.LoadEmptyScene();
    GameObject& loader = scene.CreateObject("ad_loader");
    loader.SetActive(false);
    auto& manager = scene.CreateObject("ads").AddComponent<MediationAdManager>(
        MediationAdSettings{"q7r2x9k4m", 10}, none.get());
    manager.SetLoader(&loader);
    engine.Step(3, testing::kFrame);
    const std::string code = std::to_string(AdErrorCode::kNoFill);
    // Comparing the whole list also proves there were no other errors. The missing reward ad is
    // expected as an Info line instead, checked next.
    EXPECT_EQ(
        capture.sink().Texts(LogLevel::Error),
        (std::vector<std::string>{"ZQ:- +++++> Inter Failed to Load. -> Error code :-  " + code +
                                      "  <-->  no fill: ads are off (network \"none\")",
                                  "ZQ:- ....> Banner Failed to Load. -> Error code :-  " + code +
                                      "  <-->  no fill: ads are off (network \"none\")"}));
    EXPECT_TRUE(capture.sink().Contains(LogLevel::Info, "ZQ:- ----> Reward Ad Unavailable."));
    // Asks for ads when none has loaded, the reward one without a receiver. The frames that follow
    // give a late callback the chance to show the loader or stop time before both are checked.
    manager.ShowInterstitialAd();
    manager.ShowRewardAd(nullptr);
    engine.Step(3, testing::kFrame);
    EXPECT_FALSE(loader.activeSelf());
    EXPECT_EQ(engine.clock().timeScale(), 1);
    engine.UnloadScene();
  }
}

}  // namespace
}  // namespace quorrel
