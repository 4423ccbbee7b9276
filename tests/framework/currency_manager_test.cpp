/*
 * Runs the currency service in small real scenes beside the save service, using an actual save
 * file in a scoped data folder. The fixture tests get their manager from NewScene, change amounts
 * through it, then compare the balance with what came out: label strings, change notices, logged
 * errors or the next scene's amounts. Unloading a scene is what writes the save, so the order of
 * unloading, deleting or writing the file and loading decides what the next manager reads. The
 * last test needs no scene and checks the signal type alone.
 */
#include "framework/currency_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "framework/encrypt_decrypt.h"
#include "framework/save_manager.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// A scene with the save service and a currency service over "coins" (text written only on
// request) and "stars" (text follows every change); the labels are plain strings.
struct CurrencyFixture : ::testing::Test {
  // Declared first and so destroyed last: the data folder outlives the engine and its scene.
  testing::ScopedDataFolder data;
  Engine engine;
  ScopedLogCapture capture;
  // The marker differs from any amount's text, so a test can tell "never written" from "written as
  // 0".
  std::string coinsText = "<unset>";
  std::string starsText = "<unset>";

  // A fresh scene; with `restart` it reads what the previous scene saved, otherwise it starts
  // as a new installation.
  CurrencyManager& NewScene(std::int32_t startingCoins = 0, bool restart = false) {
    // Unload before removing the file: the old scene saves as it goes, and would otherwise put
    // back the file just deleted. This also ends the life of the manager returned by the previous
    // call.
    engine.UnloadScene();
    if (!restart) files::Remove(files::JoinPath(files::DataFolder(), "save.txt"));
    Scene& scene = engine.LoadEmptyScene();
    // Tests read amounts as soon as AddComponent returns, with no engine step between, so the save
    // service has to be in place before the currency service is added.
    scene.CreateObject("save").AddComponent<SaveManager>();
    std::vector<CurrencyInfo> infos(2);
    infos[0].id = "coins";
    infos[0].startingAmount = startingCoins;
    // The callbacks write into the fixture, not the scene, so the strings keep their last text
    // when a scene is replaced.
    infos[0].settings.currencyText = [this](const std::string& t) { coinsText = t; };
    infos[1].id = "stars";
    infos[1].startingAmount = 0;
    infos[1].settings.autoUpdateCurrencyText = true;
    infos[1].settings.currencyText = [this](const std::string& t) { starsText = t; };
    return scene.CreateObject("currencies").AddComponent<CurrencyManager>(std::move(infos));
  }
};

// The first text is written for both currencies, even for "coins", which does not update its text
// on later gifts.
TEST_F(CurrencyFixture, StartsFromStartingAmountsAndShowsThem) {
  CurrencyManager& currencies = NewScene(40);
  EXPECT_EQ(currencies.GetAmount("coins"), 40);
  EXPECT_EQ(currencies.GetAmount("stars"), 0);
  EXPECT_EQ(coinsText, "40");
  EXPECT_EQ(starsText, "0");
  EXPECT_EQ(CurrencyManager::Instance(), &currencies);
}

TEST_F(CurrencyFixture, SpendsTheExactAmountAndFailsAtOneLess) {
  struct Case {
    std::int32_t held;
    std::int32_t price;
    bool spent;
    std::int32_t left;
  };
  for (const Case& c : {Case{30, 30, true, 0}, Case{29, 30, false, 29}, Case{31, 30, true, 1}}) {
    CurrencyManager& currencies = NewScene(c.held);
    // Startup has already written the held amount. Resetting the string lets the refused spend, 29
    // held against a price of 30, prove that it wrote nothing.
    coinsText = "<unset>";
    int notices = 0;
    currencies.OnCurrencyChanged.AddListener([&](const std::string&) { ++notices; });
    EXPECT_EQ(currencies.TrySpend("coins", c.price), c.spent) << c.held;
    EXPECT_EQ(currencies.GetAmount("coins"), c.left) << c.held;
    // A spend always writes the text, even for a currency that does not update it itself.
    EXPECT_EQ(coinsText, c.spent ? std::to_string(c.left) : "<unset>") << c.held;
    EXPECT_EQ(notices, c.spent ? 1 : 0) << c.held;
  }
}

TEST_F(CurrencyFixture, GiveWritesTheTextOnlyForAutoUpdatingCurrenciesButAlwaysNotifies) {
  CurrencyManager& currencies = NewScene(5);
  std::vector<std::string> changed;
  currencies.OnCurrencyChanged.AddListener([&](const std::string& id) { changed.push_back(id); });

  currencies.Give("coins", 25);
  EXPECT_EQ(currencies.GetAmount("coins"), 30);
  EXPECT_EQ(coinsText, "5") << "the coin reward leaves the text to the coin animation";

  currencies.Give("stars", 1);
  EXPECT_EQ(starsText, "1");
  EXPECT_EQ(changed, (std::vector<std::string>{"coins", "stars"}));

  // An explicit number is only displayed: the label reads 12 while the balance stays at 30.
  currencies.UpdateCurrencyText("coins", 12);
  EXPECT_EQ(coinsText, "12");
  // -1 stands for the current balance, so the label catches up with the 5 + 25 = 30 held.
  currencies.UpdateCurrencyText("coins", -1);
  EXPECT_EQ(coinsText, "30");
}

TEST_F(CurrencyFixture, OneStringFormAcceptsIdSemicolonAmountAndReportsBadTexts) {
  const std::string formatError =
      "[CurrencyManager] Give(string data) : Data format incorrect: \"{0}\", should be "
      "\"id;amount\"";
  const std::string amountError =
      "[CurrencyManager] Give(string data) : Amount must be an integer, given data: \"{0}\"";
  struct Case {
    std::string data;
    std::int32_t coinsAfter;
    std::string error;  // pattern with {0}, or empty
  };
  // Each case starts from 10 coins, so "coins;25" gives 35 and "coins;-4" gives 6. Spaces around
  // the whole text or the amount are ignored. Anything but two parts is a format error, while
  // "coins;" has its two parts and fails on the empty amount instead.
  const std::vector<Case> cases = {
      {"coins;25", 35, ""},           {"  coins;25  ", 35, ""},
      {"coins; 25 ", 35, ""},         {"coins;-4", 6, ""},
      {"coins25", 10, formatError},   {"coins;25;1", 10, formatError},
      {"coins;2.5", 10, amountError}, {"coins;many", 10, amountError},
      {"coins;", 10, amountError},
  };
  for (const Case& c : cases) {
    CurrencyManager& currencies = NewScene(10);
    // Cleared after the scene is built, so only messages from Give are compared.
    capture.sink().Clear();
    int notices = 0;
    currencies.OnCurrencyChanged.AddListener([&](const std::string&) { ++notices; });
    currencies.Give(c.data);
    EXPECT_EQ(currencies.GetAmount("coins"), c.coinsAfter) << c.data;
    if (c.error.empty()) {
      EXPECT_EQ(coinsText, std::to_string(c.coinsAfter))
          << "the one-string form writes the text: " << c.data;
      EXPECT_EQ(notices, 1) << c.data;
      EXPECT_TRUE(capture.sink().Texts(LogLevel::Error).empty()) << c.data;
    } else {
      std::string expected = c.error;
      expected.replace(expected.find("{0}"), 3, c.data);
      EXPECT_EQ(capture.sink().Texts(LogLevel::Error), std::vector<std::string>{expected})
          << c.data;
      EXPECT_EQ(notices, 0) << c.data;
    }
  }
}

TEST_F(CurrencyFixture, UnknownIdIsLoggedAndChangesNothing) {
  CurrencyManager& currencies = NewScene(10);
  capture.sink().Clear();
  EXPECT_EQ(currencies.GetAmount("gems"), 0);
  EXPECT_FALSE(currencies.TrySpend("gems", 0));
  currencies.Give("gems", 5);
  currencies.Give("gems;5");
  const std::string line =
      "[CurrencyManager] CheckCurrencyExists : The given currencyId \"gems\" does not exist";
  // One line for each of the four calls above; even a spend of 0 fails on an unknown id.
  // GetCurrencyInfo is called after this check and is not part of the count.
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error), std::vector<std::string>(4, line));
  // Looking up an unknown id must not insert an entry for it.
  EXPECT_FALSE(currencies.currencyAmounts().contains("gems"));
  EXPECT_EQ(currencies.GetCurrencyInfo("gems"), nullptr);
  EXPECT_EQ(currencies.GetAmount("coins"), 10);
}

TEST_F(CurrencyFixture, AmountsSurviveARestartAndUnlistedIdsAreDropped) {
  CurrencyManager& first = NewScene(10);
  first.Give("coins", 15);
  first.Give("stars", 3);
  // The saved 10 + 15 = 25 wins over the starting amount of 10. From here on `first` refers to a
  // destroyed manager.
  CurrencyManager& second = NewScene(10, /*restart=*/true);  // the unload saves
  EXPECT_EQ(second.GetAmount("coins"), 25);
  EXPECT_EQ(second.GetAmount("stars"), 3);
  EXPECT_EQ(coinsText, "25");

  // A section written by a build with another currency list: "gems" is no longer listed and
  // "stars" was added later.
  engine.UnloadScene();
  files::Remove(files::JoinPath(files::DataFolder(), "save.txt"));
  {
    Scene& writer = engine.LoadEmptyScene();
    writer.CreateObject("save").AddComponent<SaveManager>();
    std::vector<CurrencyInfo> old(2);
    old[0].id = "coins";
    old[1].id = "gems";
    CurrencyManager& oldCurrencies =
        writer.CreateObject("c").AddComponent<CurrencyManager>(std::move(old));
    oldCurrencies.Give("coins", 7);
    oldCurrencies.Give("gems", 9);
  }
  // Loading this scene unloads the writer's, which saves its 7 coins and 9 gems first. The
  // starting 100 is not used because "coins" has a saved amount.
  CurrencyManager& upgraded = NewScene(100, /*restart=*/true);
  EXPECT_EQ(upgraded.GetAmount("coins"), 7);
  EXPECT_EQ(upgraded.GetAmount("stars"), 0)
      << "a currency missing from the section gets its starting amount";
  EXPECT_FALSE(upgraded.currencyAmounts().contains("gems"));
  const JsonMap saved = upgraded.Save();
  const JsonMap* amounts = saved.Find("amounts")->As<JsonMap>();
  ASSERT_NE(amounts, nullptr);
  EXPECT_FALSE(amounts->Contains("gems"));
  EXPECT_TRUE(amounts->Contains("stars"));
}

// Amounts a save may hold, however it came to hold them, never make the arithmetic overflow.
TEST_F(CurrencyFixture, SavedAmountsAreReadIntoRangeAndChangesSaturate) {
  constexpr std::int32_t kMax = CurrencyManager::kMaxAmount;
  struct Case {
    const char* saved;
    std::int32_t read;
    std::int32_t afterReward;  // after the level reward of 100 coins
  };
  // Readings are clamped to 0..kMax, including numbers too large for 64 bits. 999999950 is read
  // unchanged, but adding 100 passes kMax and stops there.
  const Case cases[] = {
      {"2147483600", kMax, kMax},
      {"2147483647", kMax, kMax},
      {"99999999999999999999e0", kMax, kMax},
      {"18446744073709551616", kMax, kMax},
      {"-9223372036854775809", 0, 100},
      {"-2147483648", 0, 100},
      {"-5", 0, 100},
      {"999999950", 999999950, kMax},
      {"41", 41, 141},
  };
  for (const Case& c : cases) {
    // Unloaded before the file is written, or the unload inside NewScene would save over the
    // handmade section.
    engine.UnloadScene();
    const std::string section = std::string(R"({"currency_manager":{"amounts":{"coins":)") +
                                c.saved + R"(,"stars":)" + c.saved + "}}}";
    ASSERT_TRUE(files::WriteText(files::JoinPath(files::DataFolder(), "save.txt"),
                                 EncryptDecrypt(section, kDefaultSaveKey)));
    CurrencyManager& currencies = NewScene(0, /*restart=*/true);
    EXPECT_EQ(currencies.GetAmount("coins"), c.read) << c.saved;
    currencies.Give("coins", 100);
    EXPECT_EQ(currencies.GetAmount("coins"), c.afterReward) << c.saved;
    currencies.Give("stars", 1);
    EXPECT_GE(currencies.GetAmount("stars"), 0) << c.saved;
  }
  CurrencyManager& currencies = NewScene(5);
  // Only reading a save stops at 0; a gift can push the balance below it, down to -kMax.
  currencies.Give("coins", std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(currencies.GetAmount("coins"), -kMax);
  // A plain "held >= price" test would pass here, as -kMax is above the smallest int32, so a
  // negative price has to be refused separately.
  EXPECT_FALSE(currencies.TrySpend("coins", std::numeric_limits<std::int32_t>::min()))
      << "spending a negative amount would give coins";
  EXPECT_EQ(currencies.GetAmount("coins"), -kMax);
}

// The first subscriber removes the second during the first Invoke, before its turn, so "b" is
// never recorded. The second Invoke disconnects it again, which has no effect.
TEST(NotifierTest, SubscribersRunInOrderAndMayUnsubscribeWhileCalled) {
  Signal<const std::string&> notifier;
  std::vector<std::string> calls;
  Connection second;
  Connection first = notifier.Connect([&](const std::string& id) {
    calls.push_back("a:" + id);
    second.Disconnect();
  });
  second = notifier.Connect([&](const std::string& id) { calls.push_back("b:" + id); });
  notifier.Invoke("coins");
  notifier.Invoke("stars");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:coins", "a:stars"}));
}

}  // namespace
}  // namespace quorrel
