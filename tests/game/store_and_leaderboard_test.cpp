// The leaderboard panel and the store page link of the game manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "tests/game/game_fixture.h"

namespace quorrel::testing {
namespace {

TEST_F(GameFixture, TheLeaderboardShowsThePlayersStars) {
  NewScene();
  Scene& scene = *engine.activeScene();
  GameObject& panel = scene.CreateObject("leaderboard");
  // Starts hidden, so the first check proves that showing the leaderboard activates the panel.
  panel.SetActive(false);
  Text& mine = scene.CreateObject("my_stars", &panel).AddComponent<Text>();
  Text& total = scene.CreateObject("total_stars").AddComponent<Text>();
  game().SetViews({.leaderBoardPopup = &panel, .myStars = &mine, .totalStars = &total});
  // Set after the views are handed over: the text must be read when the panel is shown, not when
  // SetViews runs.
  total.SetText("17");
  game().ShowLeaderBoard();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(mine.text(), "17");
  game().HideLeaderBoard();
  EXPECT_FALSE(panel.activeSelf());
  total.SetText("18");
  game().ShowLeaderBoard();
  EXPECT_EQ(mine.text(), "18") << "copied again at every showing";
}

TEST_F(GameFixture, UpdateGameOpensTheStorePageWithThePackageIdentifier) {
  std::vector<std::string> opened;
  // Records each address in place of opening it, and returns true to report success.
  engine.openUrlHandler = [&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // Set before NewScene, so that the scene's game manager is set up with this address.
  configure = [](GameManagerSettings& s) {
    s.storePageAddress = "https://store.example.org/details?id=";
  };
  NewScene();
  game().UpdateGame();
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.org/details?id=" +
                                             engine.app().packageId});

  // A new scene without the hook leaves the address unset. The recorder is still in place, so a
  // size of 1 means that only the earlier call opened anything.
  configure = nullptr;
  NewScene();
  game().UpdateGame();
  EXPECT_EQ(opened.size(), 1u) << "no address, nothing opened";
  const std::vector<std::string> warnings = capture.sink().Texts(LogLevel::Warning);
  // Matches the whole warning text and requires it exactly once, so the call with an address must
  // not have logged it.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                       "[GameManager] UpdateGame | No store page address is set"),
            1);
}

}  // namespace
}  // namespace quorrel::testing
