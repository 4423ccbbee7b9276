// The real executable offscreen: a normal start shows the loading screen and then the home
// screen, --skip-loading opens on the home screen at once; a due daily reward is claimed from the
// home screen, and what it gave is in the preference store the next run reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/engagement/share_button.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/selectable.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/sdl/clipboard_share.h"
#include "platform/video.h"
#include "tests/app/offscreen_video.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// The screen of a dump and whether an object of that name is drawn there (and can be used).
struct Dumped {
  std::string screen;
  bool shows = false;
  bool usable = false;
};

Dumped ReadDump(const std::string& path, const std::string& name) {
  const JsonNode parsed = ParseJson(files::ReadText(path).ValueOr("")).ValueOr({});
  Dumped d;
  d.screen = parsed["screen"].AsText();
  for (const JsonNode& o : parsed["objects"].Elements()) {
    // An object by its name, or a label by its text.
    if ((o["name"].AsText() == name || o["text"].AsText() == name) && o["visible"].AsBool()) {
      d.shows = true;
      d.usable = d.usable || o["interactable"].AsBool();
    }
  }
  return d;
}

class EngagementRun : public ::testing::Test {
 protected:
  std::vector<std::string> Args(const std::string& script) {
    return {"--offscreen",
            "--size",
            "180x320",
            "--fixed-dt",
            "0.05",
            "--script",
            script,
            "--data-dir",
            folder.File("data"),
            "--content-dir",
            testing::SourceDir() + "/content"};
  }
  testing::TempFolder folder;
};

TEST_F(EngagementRun, TheGameStartsOnTheLoadingScreenAndThenShowsTheHomeScreen) {
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script, "at 1 dump " + folder.File("loading.json") +
                                           "\nat 9.5 dump " + folder.File("home.json") +
                                           "\nat 9.6 quit\n"));
  ASSERT_TRUE(
      testing::ExitedCleanly(testing::RunGameWithLoading(Args(script), folder.File("e.txt"))));
  const Dumped loading = ReadDump(folder.File("loading.json"), "loading_bar");
  EXPECT_TRUE(loading.shows);
  EXPECT_EQ(loading.screen, "");
  EXPECT_FALSE(ReadDump(folder.File("loading.json"), "play_button").shows);
  const Dumped home = ReadDump(folder.File("home.json"), "play_button");
  EXPECT_EQ(home.screen, "main");
  EXPECT_TRUE(home.usable);
  EXPECT_FALSE(ReadDump(folder.File("home.json"), "loading_bar").shows);

  // Scripts and tests skip it.
  ASSERT_TRUE(files::WriteText(script, "at 0.1 dump " + folder.File("skip.json") + "\n"));
  ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(Args(script), folder.File("e.txt"))));
  EXPECT_EQ(ReadDump(folder.File("skip.json"), "play_button").screen, "main");
}

TEST_F(EngagementRun, ADueDailyRewardIsClaimedFromTheHomeScreenAndKept) {
  ASSERT_TRUE(files::CreateFolders(folder.File("data")));
  ASSERT_TRUE(files::WriteText(folder.File("data/prefs.json"),
                               R"({"Reward_Claim_Datetime":"2020-01-01 08:00:00"})"));
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script, "at 0.5 dump " + folder.File("due.json") +
                                           "\nat 0.6 click daily_reward_button"
                                           "\nat 1.4 dump " +
                                           folder.File("claimed.json") +
                                           "\nat 1.5 click ok_button\nat 2.2 dump " +
                                           folder.File("after.json") + "\n"));
  ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(Args(script), folder.File("e.txt"))));
  EXPECT_TRUE(ReadDump(folder.File("due.json"), "daily_reward_button").usable);
  EXPECT_TRUE(ReadDump(folder.File("due.json"), "daily_reward_glow").shows);
  EXPECT_TRUE(ReadDump(folder.File("claimed.json"),
                       "You got 25 coins.\nCome back tomorrow for the next one.")
                  .shows);
  EXPECT_FALSE(ReadDump(folder.File("after.json"), "daily_reward_button").usable);
  EXPECT_FALSE(ReadDump(folder.File("after.json"), "daily_reward_glow").shows);

  const JsonNode prefs =
      ParseJson(files::ReadText(folder.File("data/prefs.json")).ValueOr("")).ValueOr({});
  EXPECT_EQ(prefs["Next_Reward_Index"].AsInt(), 1);
  EXPECT_EQ(prefs["Coins"].AsInt(), 25);  // the first entry of content/game.json
  const std::string claimed = prefs["Reward_Claim_Datetime"].AsText();
  EXPECT_NE(claimed, "2020-01-01 08:00:00");
  EXPECT_EQ(claimed.size(), 19u) << claimed;  // YYYY-MM-DD HH:MM:SS
  EXPECT_EQ(claimed[10], ' ') << claimed;

  // The next run starts waiting again: the claim time was read back.
  ASSERT_TRUE(files::WriteText(script, "at 0.5 dump " + folder.File("next.json") + "\n"));
  ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(Args(script), folder.File("e.txt"))));
  EXPECT_FALSE(ReadDump(folder.File("next.json"), "daily_reward_button").usable);
}

// The rectangle [x, y, w, h] of the first drawn object of that name, or none.
std::optional<Rect> RectOf(const std::string& path, const std::string& name) {
  const JsonNode parsed = ParseJson(files::ReadText(path).ValueOr("")).ValueOr({});
  for (const JsonNode& o : parsed["objects"].Elements()) {
    if (o["name"].AsText() != name || !o["visible"].AsBool()) continue;
    const JsonNode& r = o["rect"];
    return Rect{r[0].AsFloat(), r[1].AsFloat(), r[2].AsFloat(), r[3].AsFloat()};
  }
  return std::nullopt;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The notice after a share is read whole: the banner along the bottom and the home screen's
// controls leave it uncovered, and it covers none of them.
TEST_F(EngagementRun, TheShareNoticeStandsClearOfTheBannerAndTheHomeScreensControls) {
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script, "at 1.0 click share_button\nat 1.5 dump " +
                                           folder.File("shared.json") + "\nat 1.6 quit\n"));
  ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(Args(script), folder.File("errors.txt"))));
  const std::string dump = folder.File("shared.json");
  const std::optional<Rect> toast = RectOf(dump, "share_toast");
  ASSERT_TRUE(toast.has_value());
  for (const char* other : {"banner_strip", "home_promotion", "play_button", "share_button",
                            "settings_button", "title", "motif_piece", "coins_pill"}) {
    SCOPED_TRACE(other);
    const std::optional<Rect> rect = RectOf(dump, other);
    ASSERT_TRUE(rect.has_value()) << "drawn on the home screen";
    EXPECT_FALSE(Overlap(*toast, *rect));
  }
}

TEST(ClipboardShare, ThePressLeavesExactlyTheInvitationOnTheClipboard) {
  Result<std::unique_ptr<Video>> made = testing::MakeOffscreenVideo(90, 160);
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Video> video = std::move(made).value();
  ASSERT_TRUE(video->SetClipboardText("something else"));
  const std::unique_ptr<Share> share = MakeClipboardShare();
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  Button& button = scene.CreateObject("share_button").AddComponent<Button>();
  ShareButton& sharer = scene.CreateObject("share").AddComponent<ShareButton>();
  sharer.shareButton = &button;
  sharer.share = share.get();
  sharer.storePageAddress = "https://quorrel.org/store/details?id=";
  engine.Step(1, 0.02f);
  button.onClick.Invoke();
  EXPECT_EQ(
      video->GetClipboardText(),
      "Get Quorrel game from this link: https://quorrel.org/store/details?id=org.quorrel.game");
}

}  // namespace
}  // namespace quorrel
