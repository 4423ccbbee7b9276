/*
 * Turns the text of game.json into a filled GameContent, or into an error naming the first entry
 * that cannot be used. LoadGameContent reads the file and hands its text to ParseGameContent,
 * which settles the folder and the reader and runs one Loader over the parsed tree. The Loader
 * works section by section and stops at the first failure, so a caller never sees half-filled
 * settings. A pack without its own file list is looked up in the levels index, which is read at
 * most once per Loader.
 */
#include "game/game_content.h"

#include <set>
#include <string_view>

#include "framework/encrypt_decrypt.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/resources.h"

namespace quorrel {
namespace {

constexpr char kDefaultLevelsIndex[] = "levels/packs.json";

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : files::JoinPath(folder, name);
}

// Paths in game.json and the levels index count from the content folder and must stay inside it:
// no absolute path, no ".." part. A content folder given to the game must not make it read, or
// later write, files elsewhere.
bool StaysInsideContent(std::string_view path) {
  if (path.starts_with('/')) return false;
  while (!path.empty()) {
    // Only whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
    // Without a slash left, substr runs to the end, so the last part is tested before the loop
    // breaks. An empty path never enters the loop and is accepted.
    const std::size_t slash = path.find('/');
    if (path.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

Error OutsideContent(std::string_view what, const std::string& path) {
  return Error{Format("{0} \"{1}\" lies outside the content folder", what, path)};
}

// A word or its digit is taken, "coins" or "1" alike, and an absent member means None. Other text
// returns false with `type` untouched; ReadPack turns that into an error.
bool ReadUnlockType(const JsonNode& node, PackUnlockType& type) {
  const std::string text = node.AsText();
  if (node.IsAbsent() || text == "none" || text == "0") {
    type = PackUnlockType::None;
  } else if (text == "coins" || text == "1") {
    type = PackUnlockType::Coins;
  } else if (text == "stars" || text == "2") {
    type = PackUnlockType::Stars;
  } else {
    return false;
  }
  return true;
}

bool ReadSoundType(const JsonNode& node, SoundType& type) {
  const std::string text = node.AsText();
  if (node.IsAbsent() || text == "sound_effect" || text == "0") {
    type = SoundType::SoundEffect;
  } else if (text == "music" || text == "1") {
    type = SoundType::Music;
  } else {
    return false;
  }
  return true;
}

// Keeps only references to the tree, the reader and the folder, so all three must outlive it. The
// pack ids and the levels index gathered on the way belong to one run, so each document needs a
// Loader of its own.
class Loader {
 public:
  Loader(const JsonNode& root, const ContentReader& readText, const std::string& contentFolder)
      : root_(root), readText_(readText), contentFolder_(contentFolder) {}

  Result<void> Load(GameContent& content) {
    if (!root_.IsObject()) return Error{"game.json is not a JSON object"};
    const JsonNode& key = root_["save_scramble_key"];
    // Without the member the default in GameContent stays. IsInteger comes first so that AsInt is
    // asked only of a whole number.
    if (!key.IsAbsent()) {
      if (!key.IsInteger() || !IsUsableSaveKey(key.AsInt())) {
        return Error{Format("\"save_scramble_key\" {0} is not a usable key", key.ToJson())};
      }
      content.saveScrambleKey = key.AsInt();
    }
    ReadGameManager(root_["game_manager"], content.game);
    QUORREL_TRY(ReadAddresses(root_["game_manager"], content.game));
    QUORREL_TRY(ReadHttp(root_["http"], content.http));
    for (const JsonNode& node : root_["currencies"].Elements()) {
      CurrencyInfo info;
      info.id = node["id"].AsText();
      info.startingAmount = node["starting_amount"].AsInt();
      info.settings.autoUpdateCurrencyText = node["auto_update_currency_text"].AsBool();
      if (info.id.empty()) return Error{"a currency has no \"id\""};
      // Two entries of one id would share one amount in the save while showing two.
      for (const CurrencyInfo& earlier : content.currencies) {
        if (earlier.id == info.id)
          return Error{Format("the currency id \"{0}\" is used twice", info.id)};
      }
      content.currencies.push_back(std::move(info));
    }
    for (const JsonNode& node : root_["sounds"].Elements()) {
      SoundInfo info;
      info.id = node["id"].AsText();
      info.audioClip = node["clip"].AsText();
      if (!StaysInsideContent(info.audioClip)) {
        return OutsideContent(Format("the clip of sound \"{0}\"", info.id), info.audioClip);
      }
      if (!ReadSoundType(node["type"], info.type)) {
        return Error{
            Format("sound \"{0}\" has the unknown type {1}", info.id, node["type"].ToJson())};
      }
      info.playAndLoopOnStart = node["play_and_loop_on_start"].AsBool();
      // A sound without a volume gets 1.0; a written 0 stays 0.
      info.clipVolume = node["volume"].IsAbsent() ? 1.0f : node["volume"].AsFloat();
      content.sounds.push_back(std::move(info));
    }
    if (!root_["bundles"].IsArray() || root_["bundles"].Count() == 0)
      return Error{"game.json lists no \"bundles\""};
    for (const JsonNode& node : root_["bundles"].Elements()) {
      BundleInfo bundle;
      bundle.bundleName = node["name"].AsText();
      bundle.packListItemTemplate = node["pack_list_item_template"].AsText();
      for (const JsonNode& packNode : node["packs"].Elements()) {
        PackInfo pack;
        QUORREL_TRY(ReadPack(packNode, pack));
        bundle.packInfos.push_back(std::move(pack));
      }
      content.game.bundleInfos.push_back(std::move(bundle));
    }
    return {};
  }

 private:
  // The store page gets the package identifier appended as the value of "id", so it must end
  // in "id="; both addresses are plain web addresses (the store page https only).
  static Result<void> ReadAddresses(const JsonNode& node, GameManagerSettings& game) {
    game.storePageAddress = node["store_page_address"].AsText();
    game.probeAddress = node["probe_address"].AsText();
    const std::string& store = game.storePageAddress;
    if (!store.empty()) {
      if (!CheckWebAddress(store) || !store.starts_with("https://") || !store.ends_with("id=")) {
        return Error{Format(
            "\"game_manager.store_page_address\" \"{0}\" is not an https address ending in \"id=\"",
            store)};
      }
    }
    if (!game.probeAddress.empty()) {
      if (const Result<void> usable = CheckWebAddress(game.probeAddress); !usable) {
        return Error{Format("\"game_manager.probe_address\" \"{0}\": {1}", game.probeAddress,
                            usable.error())};
      }
    }
    return {};
  }

  // Time-outs in milliseconds and the body cap in bytes; absent members keep the defaults.
  static Result<void> ReadHttp(const JsonNode& node, HttpSettings& http) {
    struct Limit {
      const char* key;
      std::int64_t max;
    };
    // `limits` and `values` run in parallel, and the assignments at the end read fixed positions 0
    // to 2. A new limit needs its entry in both arrays and its own assignment, in the same order.
    const Limit limits[] = {{"connect_timeout_ms", 60000},
                            {"total_timeout_ms", 300000},
                            {"max_body_bytes", 64 * 1024 * 1024}};
    std::int64_t values[] = {http.connectTimeoutMilliseconds, http.totalTimeoutMilliseconds,
                             static_cast<std::int64_t>(http.maxBodyBytes)};
    for (std::size_t i = 0; i < std::size(limits); ++i) {
      const JsonNode& value = node[limits[i].key];
      if (value.IsAbsent()) continue;
      // The range is tested as a double before the cast, so a huge number is refused rather than
      // overflowing the conversion. For connect_timeout_ms 60000 passes, 0 and 60001 do not.
      if (!value.IsInteger() || value.AsDouble() < 1 || value.AsDouble() > limits[i].max) {
        return Error{Format("\"http.{0}\" {1} is not a whole number from 1 to {2}", limits[i].key,
                            value.ToJson(), limits[i].max)};
      }
      values[i] = static_cast<std::int64_t>(value.AsDouble());
    }
    // The upper limits make these narrowing casts fit: at most 300000 for the int fields and
    // 67108864 for the size.
    http.connectTimeoutMilliseconds = static_cast<int>(values[0]);
    http.totalTimeoutMilliseconds = static_cast<int>(values[1]);
    http.maxBodyBytes = static_cast<std::size_t>(values[2]);
    return {};
  }

  static void ReadGameManager(const JsonNode& node, GameManagerSettings& game) {
    // The two reward members keep their defaults when absent; the three after them are overwritten
    // in either case.
    if (node.HasMember("num_levels_for_reward"))
      game.numLevelsForReward = node["num_levels_for_reward"].AsInt();
    if (node.HasMember("num_coins_rewarded"))
      game.numCoinsRewarded = node["num_coins_rewarded"].AsInt();
    game.numLevelsBetweenAds = node["num_levels_between_ads"].AsInt();
    game.unlockAllPacks = node["unlock_all_packs"].AsBool();
    game.unlockAllLevels = node["unlock_all_levels"].AsBool();
  }

  // Fills one pack and returns at the first fault, after which the whole load is given up.
  // `packIds_` belongs to the Loader, so an id used in two different bundles is caught as well.
  Result<void> ReadPack(const JsonNode& node, PackInfo& pack) {
    pack.packId = node["id"].AsText();
    if (pack.packId.empty()) return Error{"a pack has no \"id\""};
    // Pack ids key the saved progress; two packs with one id would share it.
    if (!packIds_.insert(pack.packId).second)
      return Error{Format("the pack id \"{0}\" is used twice", pack.packId)};
    pack.packName = node["name"].AsText();
    pack.packDescription = node["description"].AsText();
    if (!ReadUnlockType(node["unlock_type"], pack.unlockType)) {
      return Error{Format("pack \"{0}\" has the unknown unlock type {1}", pack.packId,
                          node["unlock_type"].ToJson())};
    }
    pack.unlockAmount = node["unlock_amount"].AsInt();

    std::string folder = node["folder"].AsText();
    // Points into game.json or, below, into the index; both trees stay unchanged while the pointer
    // is in use, so it holds. A "files" member that is present but empty does not fall back to the
    // index and ends in the error for no level files.
    const JsonNode* fileList = &node["files"];
    if (!node.HasMember("files")) {
      // The pack's levels come from the levels index the generator writes.
      const Result<const JsonNode*> entry = FindIndexEntry(pack.packId);
      if (!entry) return Error{entry.error()};
      // Replaces a folder the pack may have given itself: with files from the index, the index
      // decides where they lie.
      folder = (*entry.value())["folder"].AsText();  // relative to the content folder, as here
      fileList = &(*entry.value())["files"];
    }
    if (!StaysInsideContent(folder))
      return OutsideContent(Format("the folder of pack \"{0}\"", pack.packId), folder);
    for (const JsonNode& file : fileList->Elements()) {
      // The joined path is tested again because a file name can break the rule by itself: with an
      // empty folder, "/x.json" comes through Join unchanged and is refused.
      const std::string path = Join(folder, file.AsText());
      if (!StaysInsideContent(path))
        return OutsideContent(Format("a level file of pack \"{0}\"", pack.packId), path);
      pack.levelFiles.push_back(MakeContentResource(contentFolder_, path));
    }
    if (pack.levelFiles.empty())
      return Error{Format("pack \"{0}\" has no level files", pack.packId)};
    return {};
  }

  // The levels index's entry of the pack; the index is read at the first call.
  Result<const JsonNode*> FindIndexEntry(const std::string& packId) {
    if (!indexRead_) {
      // Marks the index as tried and good; each failing branch below replaces this with its error.
      // The path is tested before the reader is called, so one that leaves the content folder is
      // never opened.
      indexRead_ = Result<void>{};
      indexPath_ =
          root_.HasMember("levels_index") ? root_["levels_index"].AsText() : kDefaultLevelsIndex;
      if (!StaysInsideContent(indexPath_)) {
        indexRead_ = OutsideContent("the levels index", indexPath_);
      } else if (const Result<std::string> text = readText_(indexPath_); !text) {
        indexRead_ = Error{Format("the levels index {0} cannot be read", indexPath_)};
      } else if (Result<JsonNode> parsed = ParseJson(text.value()); !parsed.ok()) {
        indexRead_ = Error{
            Format("the levels index {0} is not valid JSON: {1}", indexPath_, parsed.error())};
      } else {
        // Kept as a member because the returned pointers lead into it; assigning it again would
        // leave them dangling.
        index_ = std::move(parsed).value();
      }
    }
    QUORREL_TRY(*indexRead_);
    // The index is either an array of packs or an object with a "packs" array.
    const JsonNode& packs = index_.IsArray() ? index_ : index_["packs"];
    for (const JsonNode& entry : packs.Elements()) {
      if (entry["id"].AsText() == packId) return &entry;
    }
    return Error{Format("pack \"{0}\" lists no \"files\" and is not in the levels index {1}",
                        packId, indexPath_)};
  }

  const JsonNode& root_;
  const ContentReader& readText_;
  const std::string& contentFolder_;
  std::set<std::string> packIds_;
  std::optional<Result<void>> indexRead_;  // once read: whether the index can be used
  std::string indexPath_;
  JsonNode index_;
};

}  // namespace

Result<GameContent> ParseGameContent(std::string_view text, const ContentReader& readText,
                                     const std::string& contentFolder) {
  Result<JsonNode> parsed = ParseJson(text);
  if (!parsed.ok()) return Error{"game.json is not valid JSON: " + parsed.error()};
  // Named locals rather than temporaries: the Loader stores references to the folder and the
  // reader, and the default reader captures the folder by reference too. They live until the
  // function returns, after Load is done.
  const std::string folder = contentFolder.empty() ? resources::ContentFolder() : contentFolder;
  const ContentReader reader =
      readText ? readText : ContentReader([&folder](const std::string& path) {
        return resources::ReadText(folder, path, kMaxGameContentBytes);
      });
  GameContent content;
  QUORREL_TRY(Loader(parsed.value(), reader, folder).Load(content));
  // The move waits until Load is done, because the Loader reads this tree through a reference.
  content.document = std::move(parsed).value();
  return content;
}

Result<GameContent> LoadGameContent(const std::string& contentFolder,
                                    const std::string& relativePath) {
  const Result<std::string> text =
      resources::ReadText(contentFolder, relativePath, kMaxGameContentBytes);
  if (!text) return Error{Format("{0} cannot be read: {1}", relativePath, text.error())};
  return ParseGameContent(text.value(), {}, contentFolder);
}

}  // namespace quorrel
