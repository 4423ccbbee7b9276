/*
 * Checks that a label tied to a currency id shows that currency's amount and follows it, by two
 * routes: a CurrencyText component that listens to the manager's change event, and a text writer
 * stored in the currency's settings. The fixture builds a scene with its services and adds labels
 * to the active scene; the tests then give and spend amounts and read the labels. CurrencyText
 * labels get one engine step before they are read, while the writer has filled its text once the
 * manager is added.
 */
#include "framework/currency_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "framework/save_manager.h"
#include "platform/log.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

struct CurrencyTextFixture : ::testing::Test {
  testing::ScopedDataFolder data;
  Engine engine;
  ScopedLogCapture capture;

  CurrencyManager& NewScene() {
    Scene& scene = engine.LoadEmptyScene();
    // The save service is made first so that it exists when the currency manager is added.
    scene.CreateObject("save").AddComponent<SaveManager>();
    std::vector<CurrencyInfo> infos(2);
    infos[0].id = "coins";
    infos[1].id = "stars";
    return scene.CreateObject("currencies").AddComponent<CurrencyManager>(std::move(infos));
  }
  Text& AddLabel(const std::string& currencyId, bool displayZero, const std::string& zero) {
    // ADestroyedLabelStopsListening finds the label again by this name, so the prefix must match
    // there.
    GameObject& object = engine.activeScene()->CreateObject("label_" + currencyId);
    Text& text = object.AddComponent<Text>();
    CurrencyText& label = object.AddComponent<CurrencyText>(currencyId);
    // Both settings are in place before the engine step in which the label starts and first shows
    // its amount.
    label.displayZeroString = displayZero;
    label.zeroString = zero;
    return text;
  }
};

TEST_F(CurrencyTextFixture, ShowsTheAmountFollowsItsOwnCurrencyAndTheZeroString) {
  CurrencyManager& currencies = NewScene();
  Text& coins = AddLabel("coins", true, "-");
  Text& stars = AddLabel("stars", false, "-");
  engine.Step(1, 0.1f);  // labels start
  EXPECT_EQ(coins.text(), "-");
  // Also given "-" as its zero string, but with displayZeroString off the number is shown.
  EXPECT_EQ(stars.text(), "0");

  currencies.Give("coins",
                  5);  // the manager's own text writing is off for coins; the label follows anyway
  EXPECT_EQ(coins.text(), "5");
  EXPECT_EQ(stars.text(), "0");
  currencies.Give("stars", 2);
  EXPECT_EQ(stars.text(), "2");
  // 5 - 5 leaves zero, so the zero string has to come back.
  ASSERT_TRUE(currencies.TrySpend("coins", 5));
  EXPECT_EQ(coins.text(), "-");
}

TEST_F(CurrencyTextFixture, ADestroyedLabelStopsListening) {
  CurrencyManager& currencies = NewScene();
  AddLabel("coins", false, "");
  engine.Step(1, 0.1f);
  EXPECT_EQ(currencies.OnCurrencyChanged.listenerCount(), 1u);
  engine.activeScene()->Destroy(*engine.activeScene()->Find("label_coins"));
  // Gives the destroyed object a frame to go before the listeners are counted.
  engine.Step(1, 0.1f);
  EXPECT_EQ(currencies.OnCurrencyChanged.listenerCount(), 0u);
  currencies.Give("coins", 1);  // reaches nobody, and nothing breaks
  EXPECT_EQ(currencies.GetAmount("coins"), 1);
}

TEST_F(CurrencyTextFixture, TextWriterBindsTheManagersTextControl) {
  Scene& scene = engine.LoadEmptyScene();
  scene.CreateObject("save").AddComponent<SaveManager>();
  Text& label = scene.CreateObject("coins_text").AddComponent<Text>();
  std::vector<CurrencyInfo> infos(1);
  infos[0].id = "coins";
  infos[0].startingAmount = 12;
  infos[0].settings.currencyText = TextWriterFor(label);
  CurrencyManager& currencies =
      scene.CreateObject("currencies").AddComponent<CurrencyManager>(std::move(infos));
  EXPECT_EQ(label.text(), "12");
  // The number passed in is what gets shown: 3 replaces the starting 12.
  currencies.UpdateCurrencyText("coins", 3);
  EXPECT_EQ(label.text(), "3");
  // The label goes (a screen closed) while the service lives on: its writer writes nowhere, and a
  // new label made where the old one was is not written by it.
  scene.Destroy(label.gameObject());
  engine.Step(1, 0.1f);
  Text& next = scene.CreateObject("other_text").AddComponent<Text>();
  next.SetText("other");
  currencies.Give("coins", 1);
  EXPECT_EQ(next.text(), "other");
}

}  // namespace
}  // namespace quorrel
