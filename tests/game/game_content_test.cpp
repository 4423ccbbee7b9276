/*
 * Checks how the game's JSON settings become a GameContent, and that broken settings are refused
 * with a message. LoadGameContent is run on the shipped content folder, while ParseGameContent
 * takes JSON text and, in some tests, a reader that stands in for the files. The content folder is
 * a shared setting: tests that need it set it before loading or touching level data and clear it
 * afterwards. Parsing yields packs that name their level files, and the levels themselves are
 * asked for later through the pack.
 */
#include "game/game_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/resources.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(GameContentTest, ShippedContentLoadsWithPlayableLevels) {
  testing::UseContentFolder(SourceDir() + "/content");
  Result<GameContent> loaded = LoadGameContent(resources::ContentFolder());
  // Reset before the first assertion, because a failing ASSERT leaves the test at once and would
  // otherwise leave the folder set for the tests that follow.
  testing::UseContentFolder("");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const GameContent& content = loaded.value();
  EXPECT_EQ(content.saveScrambleKey, 729);
  ASSERT_FALSE(content.game.bundleInfos.empty());
  std::vector<std::string> currencyIds;
  for (const CurrencyInfo& c : content.currencies) currencyIds.push_back(c.id);
  // Compared as a whole list, so an added, removed or reordered currency fails here too.
  EXPECT_EQ(currencyIds, (std::vector<std::string>{"coins", "stars"}));
  std::vector<std::string> soundIds;
  for (const SoundInfo& s : content.sounds) {
    soundIds.push_back(s.id);
    // Clip paths are relative to the content folder. The full path is built by hand because the
    // folder setting has been cleared by now.
    EXPECT_TRUE(files::Exists(SourceDir() + "/content/" + s.audioClip)) << s.audioClip;
  }
  // These ids have to be present in the shipped sounds; further sounds are allowed, and the order
  // does not matter.
  for (const char* id : {"level-completed", "coins_rewarded", "coin", "piece_pick_up", "piece_snap",
                         "piece_refused", "hint", "solved"}) {
    EXPECT_NE(std::find(soundIds.begin(), soundIds.end(), id), soundIds.end()) << id;
  }
  // Set again for the level data, which the packs are asked for only now, after loading has
  // finished.
  testing::UseContentFolder(SourceDir() + "/content");
  // Walks loaded.value() and not the const reference above, so that the packs are not const when
  // their level data is asked for.
  for (BundleInfo& bundle : loaded.value().game.bundleInfos) {
    for (PackInfo& pack : bundle.packInfos) {
      ASSERT_GT(pack.LevelCount(), 0u) << pack.packId;
      for (const auto& level : pack.LevelDatas()) {
        // The parse error is part of the message, so a bad level file is named together with its
        // reason.
        EXPECT_TRUE(level->IsPlayable()) << level->Id() << ": " << level->ParseError();
      }
    }
  }
  testing::UseContentFolder("");
}

// The web settings: the store page and the probe's address (empty: no probe), the time-outs and
// the body cap of web requests; absent ones keep the client's defaults.
TEST(GameContentTest, ReadsTheWebSettings) {
  // The smallest bundle list the parser accepts, since content without bundles is refused. It
  // lists its own file, so no levels index is needed.
  const std::string packs = R"("bundles": [{"packs": [{"id": "a", "files": ["0.json"]}]}])";
  Result<GameContent> loaded = ParseGameContent(
      R"({"game_manager": {"store_page_address": "https://store.example.org/details?id=",)"
      R"( "probe_address": "https://probe.example.org/ping"},)"
      R"( "http": {"connect_timeout_ms": 1500, "max_body_bytes": 2048}, )" +
      packs + "}");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value().game.storePageAddress, "https://store.example.org/details?id=");
  EXPECT_EQ(loaded.value().game.probeAddress, "https://probe.example.org/ping");
  EXPECT_EQ(loaded.value().http.connectTimeoutMilliseconds, 1500);
  // Only the connect time-out and the body cap are given above. The expected value comes from a
  // default HttpSettings, so this line stays right if the default changes.
  EXPECT_EQ(loaded.value().http.totalTimeoutMilliseconds, HttpSettings{}.totalTimeoutMilliseconds);
  EXPECT_EQ(loaded.value().http.maxBodyBytes, 2048u);

  // The shipped game plays offline: no probe address.
  testing::UseContentFolder(SourceDir() + "/content");
  Result<GameContent> shipped = LoadGameContent(resources::ContentFolder());
  testing::UseContentFolder("");
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  EXPECT_TRUE(shipped.value().game.probeAddress.empty());
  // The shipped address has to meet the same rule the parser enforces: https at the front and
  // "id=" at the end.
  EXPECT_TRUE(shipped.value().game.storePageAddress.starts_with("https://"));
  EXPECT_TRUE(shipped.value().game.storePageAddress.ends_with("id="));
}

TEST(GameContentTest, PacksWithoutFilesTakeThemFromTheShippedLevelsIndex) {
  testing::UseContentFolder(SourceDir() + "/content");
  // No reader is passed, so the levels index comes from the content folder, which must be set
  // before this call.
  Result<GameContent> loaded = ParseGameContent(R"({"bundles": [{"packs": [{"id": "b1_p1"}]}]})");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  PackInfo& pack = loaded.value().game.bundleInfos.at(0).packInfos.at(0);
  ASSERT_GT(pack.LevelCount(), 0u);
  // A result of 0 from rfind at position 0 means the name starts with the pack's folder.
  EXPECT_EQ(pack.levelFiles[0]->Name().rfind("levels/b1_p1/", 0), 0u) << pack.levelFiles[0]->Name();
  EXPECT_TRUE(pack.LevelDatas()[0]->IsPlayable()) << pack.LevelDatas()[0]->ParseError();
  testing::UseContentFolder("");
}

// Settings, unlock kinds and a pack whose files come from the generator's levels index.
TEST(GameContentTest, ReadsSettingsAndThePacksIndex) {
  // The three packs cover the ways to name level files: "a" has a folder and files, "b" has
  // neither and depends on the index, and "c" has files without a folder. The second sound and the
  // second flag for unlocking are left incomplete or out, to show the defaults.
  const std::string text = R"({
    "save_scramble_key": 513,
    "game_manager": {"num_levels_for_reward": 4, "num_coins_rewarded": 25, "num_levels_between_ads": 2,
                     "unlock_all_levels": true},
    "currencies": [{"id": "coins", "starting_amount": 15, "auto_update_currency_text": true}],
    "sounds": [{"id": "music", "clip": "sounds/m.wav", "type": "music", "play_and_loop_on_start": true,
                "volume": 0.25}, {"id": "tap", "clip": "sounds/t.wav"}],
    "bundles": [{"name": "One", "pack_list_item_template": "row", "packs": [
      {"id": "a", "name": "A", "description": "first", "folder": "levels/a", "files": ["0.json", "1.json"]},
      {"id": "b", "unlock_type": "stars", "unlock_amount": 3},
      {"id": "c", "unlock_type": "coins", "unlock_amount": 90, "files": ["x/y.json"]}]}]})";
  std::vector<std::string> reads;
  // Notes every path asked for and serves only the index. Any other read would fail and also show
  // up in the list compared at the end.
  const ContentReader reader = [&](const std::string& path) -> Result<std::string> {
    reads.push_back(path);
    if (path != "levels/packs.json") return Error{"no such file"};
    return std::string(
        R"({"packs": [{"id": "b", "bundle": 0, "folder": "levels/b", "files": ["p.json", "q.json"]}]})");
  };
  Result<GameContent> loaded = ParseGameContent(text, reader);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const GameContent& content = loaded.value();
  EXPECT_EQ(content.saveScrambleKey, 513);
  EXPECT_EQ(content.game.numLevelsForReward, 4);
  EXPECT_EQ(content.game.numCoinsRewarded, 25);
  EXPECT_EQ(content.game.numLevelsBetweenAds, 2);
  EXPECT_TRUE(content.game.unlockAllLevels);
  // This flag is absent from the text and stays false, although its neighbour for levels is set.
  EXPECT_FALSE(content.game.unlockAllPacks);
  ASSERT_EQ(content.currencies.size(), 1u);
  EXPECT_EQ(content.currencies[0].startingAmount, 15);
  EXPECT_TRUE(content.currencies[0].settings.autoUpdateCurrencyText);
  ASSERT_EQ(content.sounds.size(), 2u);
  EXPECT_EQ(content.sounds[0].type, SoundType::Music);
  EXPECT_TRUE(content.sounds[0].playAndLoopOnStart);
  EXPECT_FLOAT_EQ(content.sounds[0].clipVolume, 0.25f);
  // The "tap" sound gives neither type nor volume, so it becomes a sound effect at full volume.
  EXPECT_EQ(content.sounds[1].type, SoundType::SoundEffect);
  EXPECT_FLOAT_EQ(content.sounds[1].clipVolume, 1.0f);

  const BundleInfo& bundle = content.game.bundleInfos.at(0);
  EXPECT_EQ(bundle.bundleName, "One");
  EXPECT_EQ(bundle.packListItemTemplate, "row");
  ASSERT_EQ(bundle.packInfos.size(), 3u);
  const PackInfo& a = bundle.packInfos[0];
  EXPECT_EQ(a.packName, "A");
  EXPECT_EQ(a.packDescription, "first");
  EXPECT_EQ(a.unlockType, PackUnlockType::None);
  ASSERT_EQ(a.levelFiles.size(), 2u);
  // The folder and the file are joined with a slash: "levels/a" and "1.json" give
  // "levels/a/1.json".
  EXPECT_EQ(a.levelFiles[1]->Name(), "levels/a/1.json");
  const PackInfo& b = bundle.packInfos[1];
  EXPECT_EQ(b.unlockType, PackUnlockType::Stars);
  EXPECT_EQ(b.unlockAmount, 3);
  ASSERT_EQ(b.levelFiles.size(), 2u);
  // Pack "b" has no files of its own, so both its folder and its files come from the index entry
  // with the same id.
  EXPECT_EQ(b.levelFiles[0]->Name(), "levels/b/p.json");
  const PackInfo& c = bundle.packInfos[2];
  EXPECT_EQ(c.unlockType, PackUnlockType::Coins);
  // Without a folder the file path is used as written, counted from the content folder.
  EXPECT_EQ(c.levelFiles[0]->Name(), "x/y.json");
  // The single entry also shows that parsing opens no level file; it only records their names.
  EXPECT_EQ(reads, std::vector<std::string>{"levels/packs.json"})
      << "the index is read once, only when needed";
  EXPECT_EQ(content.document["bundles"][0]["name"].AsText(), "One") << "the whole document is kept";
}

TEST(GameContentTest, RefusesContentThatWouldBreakTheGame) {
  // Fails every read, so a pack that lists no files ends in the error about the index and no case
  // depends on files on disk.
  const ContentReader noIndex = [](const std::string&) -> Result<std::string> {
    return Error{"no such file"};
  };
  // The error is the start of the expected message, not all of it, because some messages go on,
  // for example after "is not valid JSON: ".
  struct Case {
    std::string text;
    std::string error;
  };
  // Spliced into most packs to make them complete, so that the fault under test is the only one
  // left in the text.
  const std::string pack = R"("files": ["0.json"])";
  // An empty "files" list is an error of its own and does not fall back to the index, as a missing
  // list does. Paths are judged after folder and file are joined: "levels/x/../../../up.json" goes
  // two folders down and three up, so it ends outside, and "sounds/../../x.wav" goes one down and
  // two up. The upper bound for the body size, 67108864, is 64 * 1024 * 1024 bytes, and 0 is below
  // the lower bound of 1.
  const std::vector<Case> cases = {
      {"[", "game.json is not valid JSON: "},
      {"[1]", "game.json is not a JSON object"},
      {R"({"bundles": []})", "game.json lists no \"bundles\""},
      {R"({"save_scramble_key": 70000, "bundles": [{"packs": [{"id": "a", )" + pack + "}]}]}",
       "\"save_scramble_key\" 70000 is not a usable key"},
      {R"({"bundles": [{"packs": [{"id": "a", )" + pack + R"(}, {"id": "a", )" + pack + "}]}]}",
       "the pack id \"a\" is used twice"},
      {R"({"bundles": [{"packs": [{)" + pack + "}]}]}", "a pack has no \"id\""},
      {R"({"bundles": [{"packs": [{"id": "a", "unlock_type": "gems", )" + pack + "}]}]}",
       "pack \"a\" has the unknown unlock type \"gems\""},
      {R"({"bundles": [{"packs": [{"id": "a", "files": []}]}]})", "pack \"a\" has no level files"},
      {R"({"bundles": [{"packs": [{"id": "a"}]}]})",
       "the levels index levels/packs.json cannot be read"},
      {R"({"sounds": [{"id": "s", "type": "noise"}], "bundles": [{"packs": [{"id": "a", )" + pack +
           "}]}]}",
       "sound \"s\" has the unknown type \"noise\""},
      {R"({"currencies": [{"id": "coins"}, {"id": "coins"}], "bundles": [{"packs": [{"id": "a", )" +
           pack + "}]}]}",
       "the currency id \"coins\" is used twice"},

      // Paths must stay inside the content folder.
      {R"({"bundles": [{"packs": [{"id": "a", "folder": "../../../etc", "files": ["passwd"]}]}]})",
       "the folder of pack \"a\" \"../../../etc\" lies outside the content folder"},
      {R"({"bundles": [{"packs": [{"id": "a", "folder": "/etc", "files": ["passwd"]}]}]})",
       "the folder of pack \"a\" \"/etc\" lies outside the content folder"},
      {R"({"bundles": [{"packs": [{"id": "a", "folder": "levels", "files": ["x/../../../up.json"]}]}]})",
       "a level file of pack \"a\" \"levels/x/../../../up.json\" lies outside the content folder"},
      {R"({"levels_index": "../index.json", "bundles": [{"packs": [{"id": "a"}]}]})",
       "the levels index \"../index.json\" lies outside the content folder"},
      {R"({"sounds": [{"id": "s", "clip": "sounds/../../x.wav"}], "bundles": [{"packs": [{"id": "a", )" +
           pack + "}]}]}",
       "the clip of sound \"s\" \"sounds/../../x.wav\" lies outside the content folder"},
      {R"({"game_manager": {"store_page_address": "http://store.example.org/app?id="}, "bundles": [{"packs": [{"id": "a", )" +
           pack + "}]}]}",
       "\"game_manager.store_page_address\" \"http://store.example.org/app?id=\" is not an https "
       "address ending in \"id=\""},
      {R"({"game_manager": {"store_page_address": "https://store.example.org/app?name="}, "bundles": [{"packs": [{"id": "a", )" +
           pack + "}]}]}",
       "\"game_manager.store_page_address\" \"https://store.example.org/app?name=\" is not an "
       "https address"},
      {R"({"game_manager": {"probe_address": "file:///etc/hosts"}, "bundles": [{"packs": [{"id": "a", )" +
           pack + "}]}]}",
       "\"game_manager.probe_address\" \"file:///etc/hosts\": only http and https addresses are "
       "requested"},
      {R"({"http": {"max_body_bytes": 0}, "bundles": [{"packs": [{"id": "a", )" + pack + "}]}]}",
       "\"http.max_body_bytes\" 0 is not a whole number from 1 to 67108864"},
      {R"({"http": {"total_timeout_ms": "soon"}, "bundles": [{"packs": [{"id": "a", )" + pack +
           "}]}]}",
       "\"http.total_timeout_ms\" \"soon\" is not a whole number"},
  };
  for (const Case& c : cases) {
    const Result<GameContent> loaded = ParseGameContent(c.text, noIndex);
    EXPECT_FALSE(loaded.ok()) << c.text;
    // Cuts the message to the expected length before comparing. A message shorter than that is
    // taken whole and simply fails to match.
    EXPECT_EQ(loaded.error().substr(0, c.error.size()), c.error) << c.text;
  }
}

}  // namespace
}  // namespace quorrel::testing
