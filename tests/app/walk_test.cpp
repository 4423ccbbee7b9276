// The README's walk through the real executable offscreen: home, bundles, the next bundle, a
// pack, a level, back, back, home and out with the back key. At each stop the dump and the
// picture must show what only a working screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "tests/app/run_game.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::Near;
using testing::Picture;

struct Shown {
  std::string name;
  std::string text;
  float x = 0;  // centre, reference units
  float y = 0;
  bool visible = false;
  bool interactable = false;
};

struct Stop {
  std::string screen;
  std::vector<Shown> objects;
  Picture picture;
  // The first visible object on screen with this name and (when given) this text; a list slid
  // off to the side is clipped away and does not count.
  const Shown* Find(const std::string& name, const std::string& text = "") const {
    for (const Shown& o : objects) {
      if (o.visible && o.x >= 0 && o.x <= 720 && o.name == name && (text.empty() || o.text == text))
        return &o;
    }
    return nullptr;
  }
  bool ShowsText(const std::string& text) const {
    for (const Shown& o : objects) {
      if (o.visible && o.text == text) return true;
    }
    return false;
  }
  // The icon drawn right after the level button's number `number`: its look.
  std::string LevelLook(const std::string& number) const {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].name != "number" || objects[i].text != number || !objects[i].visible) continue;
      for (std::size_t j = i + 1; j < objects.size(); ++j) {
        const std::string& n = objects[j].name;
        if (n == "play" || n == "complete" || n == "locked") return n;
      }
    }
    return "<none>";
  }
  Color32 PixelAt(float x, float y) const {
    return picture.At(static_cast<int>(x), static_cast<int>(1280 - y));
  }
};

Stop ReadStop(const std::string& dumpPath, const std::string& picturePath) {
  Stop stop;
  const JsonNode parsed = ParseJson(files::ReadText(dumpPath).ValueOr("")).ValueOr({});
  stop.screen = parsed["screen"].AsText();
  for (const JsonNode& o : parsed["objects"].Elements()) {
    const JsonNode& r = o["rect"];
    stop.objects.push_back({o["name"].AsText(), o["text"].AsText(),
                            r[std::size_t{0}].AsFloat() + r[std::size_t{2}].AsFloat() / 2,
                            r[std::size_t{1}].AsFloat() + r[std::size_t{3}].AsFloat() / 2,
                            o["visible"].AsBool(), o["interactable"].AsBool()});
  }
  stop.picture = Picture::Load(picturePath);
  return stop;
}

TEST(Walk, HomeBundlesPackLevelAndBackShowWhatEachScreenMust) {
  ::quorrel::testing::TempFolder folder;
  // The README's script, with a dump beside each screenshot.
  const std::string walk =
      files::ReadText(::quorrel::testing::SourceDir() + "/docs/walk.txt").ValueOr("");
  ASSERT_FALSE(walk.empty());
  std::string script;
  std::vector<std::string> stops;
  std::size_t begin = 0;
  while (begin < walk.size()) {
    std::size_t end = walk.find('\n', begin);
    if (end == std::string::npos) end = walk.size();
    std::string line = walk.substr(begin, end - begin);
    begin = end + 1;
    const std::size_t at = line.find(" screenshot shots/");
    if (at != std::string::npos) {
      const std::string name = line.substr(at + 18, line.size() - at - 18 - 4);
      stops.push_back(name);
      line = line.substr(0, at) + " screenshot " + folder.File(name + ".png") + "\n" +
             line.substr(0, at) + " dump " + folder.File(name + ".json");
    }
    script += line + "\n";
  }
  ASSERT_EQ(stops.size(), 8u);
  ASSERT_TRUE(files::WriteText(folder.File("walk.txt"), script));
  const auto [status, errors] = ::quorrel::testing::RunGame(
      {"--offscreen", "--fixed-dt", "0.02", "--script", folder.File("walk.txt"), "--data-dir",
       folder.File("data"), "--content-dir", ::quorrel::testing::SourceDir() + "/content"},
      folder.File("errors.txt"));
  EXPECT_EQ(status, 0) << "the back key on the home screen quits cleanly\n" << errors;
  EXPECT_EQ(errors.find("click:"), std::string::npos) << errors;

  std::vector<Stop> s;
  for (const std::string& name : stops)
    s.push_back(ReadStop(folder.File(name + ".json"), folder.File(name + ".png")));
  ASSERT_EQ(s[0].picture.width, 720);

  // Home: the title and Play; the bar's back button is not shown.
  EXPECT_EQ(s[0].screen, "main");
  EXPECT_TRUE(s[0].ShowsText("Quorrel"));
  ASSERT_NE(s[0].Find("play_button"), nullptr);
  EXPECT_EQ(s[0].Find("back_button"), nullptr);
  EXPECT_TRUE(Near(s[0].PixelAt(s[0].Find("play_button")->x + 120, s[0].Find("play_button")->y),
                   {0x6C, 0x8C, 0xFF, 255}, 6))
      << "the Play button is drawn in the primary colour";

  // Bundles: the header, the first bundle's name, a locked pack with its lock and price.
  EXPECT_EQ(s[1].screen, "bundles");
  EXPECT_NE(s[1].Find("header", "BUNDLES"), nullptr);
  EXPECT_NE(s[1].Find("bundle_name", "Beginnings"), nullptr);
  EXPECT_NE(s[1].Find("name", "First Cuts"), nullptr);
  EXPECT_NE(s[1].Find("progress", "0 / 24"), nullptr);
  EXPECT_NE(s[1].Find("lock"), nullptr);
  EXPECT_NE(s[1].Find("amount", "0 / 200"), nullptr) << "the coins held of Half Dozen's price";
  EXPECT_NE(s[1].Find("amount", "0 / 10"), nullptr) << "the stars held of those Fives needs";
  EXPECT_FALSE(s[1].Find("bundle_left_button")->interactable) << "no bundle before the first";

  // The next bundle slid in.
  EXPECT_NE(s[2].Find("bundle_name", "Shards"), nullptr);
  EXPECT_EQ(s[2].Find("name", "First Cuts"), nullptr);
  EXPECT_TRUE(s[2].Find("bundle_left_button")->interactable);

  // The pack: its name, level 1 playable and level 2 locked on a fresh save.
  EXPECT_EQ(s[3].screen, "pack_levels");
  EXPECT_NE(s[3].Find("header", "Beginnings"), nullptr);
  EXPECT_NE(s[3].Find("pack_name", "First Cuts"), nullptr);
  EXPECT_EQ(s[3].LevelLook("1"), "play");
  EXPECT_EQ(s[3].LevelLook("2"), "locked");
  const Shown* one = s[3].Find("number", "1");
  const Shown* two = s[3].Find("number", "2");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(Near(s[3].PixelAt(one->x + 40, one->y), {0x6C, 0x8C, 0xFF, 255}, 6))
      << "playable: primary";
  EXPECT_TRUE(Near(s[3].PixelAt(two->x + 40, two->y), {0x59, 0x61, 0x7E, 255}, 6))
      << "locked: grey";

  // The level: the game screen with "LEVEL 1", its board and its buttons.
  EXPECT_EQ(s[4].screen, "game");
  EXPECT_NE(s[4].Find("header", "LEVEL 1"), nullptr);
  EXPECT_NE(s[4].Find("hint_button"), nullptr);
  EXPECT_NE(s[4].Find("reset_button"), nullptr);

  // Back, back, home.
  EXPECT_EQ(s[5].screen, "pack_levels");
  EXPECT_EQ(s[5].LevelLook("1"), "play");
  EXPECT_EQ(s[6].screen, "bundles");
  EXPECT_NE(s[6].Find("header", "BUNDLES"), nullptr);
  EXPECT_EQ(s[7].screen, "main");
  EXPECT_EQ(s[7].Find("back_button"), nullptr) << "faded out at home";
  EXPECT_EQ(s[7].Find("header", "BUNDLES"), nullptr);
}

// A popup's dimming layer covers the screen below: its controls are still drawn, but a press
// reaches the popup, so the dump says they cannot be used now.
TEST(Walk, TheDumpTellsWhatAPressCanReachUnderAPopup) {
  ::quorrel::testing::TempFolder folder;
  ASSERT_TRUE(
      files::WriteText(folder.File("run.txt"), "at 0.3 dump " + folder.File("home.json") +
                                                   "\nat 0.4 click settings_button\nat 1.2 dump " +
                                                   folder.File("settings.json") + "\n"));
  ASSERT_TRUE(::quorrel::testing::ExitedCleanly(::quorrel::testing::RunGame(
      {"--offscreen", "--size", "180x320", "--fixed-dt", "0.02", "--script", folder.File("run.txt"),
       "--data-dir", folder.File("data"), "--content-dir",
       ::quorrel::testing::SourceDir() + "/content"},
      folder.File("errors.txt"))));
  const Stop home = ReadStop(folder.File("home.json"), "");
  const Stop settings = ReadStop(folder.File("settings.json"), "");
  ASSERT_NE(home.Find("play_button"), nullptr);
  EXPECT_TRUE(home.Find("play_button")->interactable);
  ASSERT_NE(settings.Find("play_button"), nullptr) << "still drawn under the dimming layer";
  EXPECT_FALSE(settings.Find("play_button")->interactable);
  ASSERT_NE(settings.Find("ok_button"), nullptr);
  EXPECT_TRUE(settings.Find("ok_button")->interactable);
}

TEST(Walk, AClickThatFindsNothingStopsTheRunWithStatusTwoNamingIt) {
  ::quorrel::testing::TempFolder folder;
  ASSERT_TRUE(files::WriteText(folder.File("run.txt"),
                               "at 0.2 click play_button\nat 0.3 click no_such_thing\n"));
  const auto [status, errors] = ::quorrel::testing::RunGame(
      {"--offscreen", "--fixed-dt", "0.02", "--script", folder.File("run.txt"), "--data-dir",
       folder.File("data"), "--content-dir", ::quorrel::testing::SourceDir() + "/content"},
      folder.File("errors.txt"));
  EXPECT_EQ(status, 2);
  EXPECT_NE(
      errors.find(folder.File("run.txt") +
                  ": line 2: click: nothing on screen is named or labelled \"no_such_thing\""),
      std::string::npos)
      << errors;
}

}  // namespace
}  // namespace quorrel
