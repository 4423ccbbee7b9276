/*
 * Checks a content folder by walking the JSON of game.json and the files it leads to: the levels
 * index, levels, sounds, pictures and the house ads' catalogue. CheckContentFolder makes the
 * report and a ContentChecker fills it through a reference. Each check adds the problems it meets
 * and lets the next one go on, so one run lists as many as it can. The game's own loader runs
 * first, and the index is read before the packs, which may take their level lists from it.
 */
#include "game/content_check.h"

#include <set>

#include "game/game_content.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/nearest_word.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_data.h"
#include "puzzle/level_members.h"

namespace quorrel {
namespace {

constexpr char kGameJson[] = "game.json";
constexpr char kDefaultIndex[] = "levels/packs.json";
constexpr char kDefaultHouseCatalogue[] = "ads/house_ads.json";

const std::vector<std::string> kBundleMembers = {"name", "pack_list_item_template", "packs"};
const std::vector<std::string> kPackMembers = {
    "id", "name", "description", "unlock_type", "unlock_amount", "folder", "files"};
const std::vector<std::string> kSoundMembers = {"id", "clip", "type", "play_and_loop_on_start",
                                                "volume"};
const std::vector<std::string> kIndexMembers = {"id",         "bundle",     "folder", "files",
                                                "min_shapes", "max_shapes", "seed"};

// Join("levels/p", "a.json") names a.json inside levels/p; with an empty folder the name is
// already relative to the content folder.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : files::JoinPath(folder, name);
}

// Keeps references to the options and the report, so both must outlive it. It is meant for one
// Run: the counts and the set of seen levels carry on from whatever came before.
class ContentChecker {
 public:
  ContentChecker(std::string folder, const ContentCheckOptions& options, ContentCheckReport& result)
      : folder_(std::move(folder)), options_(options), result_(result) {}

  // Fails only when game.json itself cannot be read. Everything else that is wrong, a refusal by
  // the loader included, becomes a problem in the report and Run still succeeds.
  Result<void> Run() {
    const Result<std::string> text = files::ReadText(PathOf(kGameJson), kMaxGameContentBytes);
    if (!text) return Error{Format("{0}: {1}", kGameJson, text.error())};
    // The game's own loader first: what it refuses stops the game, so it leads the list.
    const Result<GameContent> loaded = ParseGameContent(
        text.value(), [this](const std::string& relative) { return Read(relative); }, folder_);
    if (!loaded.ok()) Add(kGameJson, "", loaded.error());
    Result<JsonNode> parsed = ParseJson(text.value());
    // The checks below look members up by name, so without an object at the root there is nothing
    // for them to walk.
    if (!parsed.ok() || !parsed.value().IsObject()) return {};
    root_ = std::move(parsed).value();
    Members(root_, KnownGameContentMembers(), kGameJson, "", "game.json");
    // Must come before CheckBundles: CheckPack looks in index_ and reports against indexPath_.
    ReadIndex();
    CheckBundles();
    CheckSounds();
    CheckPictures();
    CheckHouseAds();
    return {};
  }

 private:
  std::string PathOf(const std::string& relative) const {
    return files::JoinPath(folder_, relative);
  }

  // The text or why it cannot be read, as ParseGameContent asks for it.
  Result<std::string> Read(const std::string& relative) const {
    return files::ReadText(PathOf(relative), kMaxGameContentBytes);
  }

  void Add(std::string file, std::string member, std::string text) {
    result_.problems.push_back({std::move(file), std::move(member), std::move(text)});
  }

  // Adds one problem for each member of the object that is not in the known list. The file and
  // where arguments only place the problem; what ends the sentence, as in "is not a member of a
  // pack".
  void Members(const JsonNode& object, const std::vector<std::string>& known,
               const std::string& file, const std::string& where, const char* what) {
    for (const auto& [name, value] : object.Members()) {
      if (std::find(known.begin(), known.end(), name) != known.end()) continue;
      std::string text = Format("\"{0}\" is not a member of {1}", name, what);
      if (const std::string meant = NearestWord(name, known); !meant.empty())
        text += Format(" (did you mean \"{0}\"?)", meant);
      Add(file, where, std::move(text));
    }
  }

  void ReadIndex() {
    indexPath_ = root_.HasMember("levels_index") ? root_["levels_index"].AsText() : kDefaultIndex;
    bool anyFromIndex = false;
    // One pack without "files" is enough to need the index. When every pack lists its own, the
    // index is not opened, so nothing in it is reported.
    for (const JsonNode& bundle : root_["bundles"].Elements())
      for (const JsonNode& pack : bundle["packs"].Elements())
        anyFromIndex = anyFromIndex || !pack.HasMember("files");
    if (!anyFromIndex) return;
    const Result<std::string> text = Read(indexPath_);
    if (!text) return;  // the game's loader has said so
    Result<JsonNode> parsed = ParseJson(text.value());
    if (!parsed.ok()) return;
    index_ = std::move(parsed).value();
    // The index may be a bare array of entries or an object holding them under "packs"; CheckPack
    // makes the same choice and must stay in step.
    const JsonNode& packs = index_.IsArray() ? index_ : index_["packs"];
    for (std::size_t i = 0; i < packs.Count(); ++i)
      Members(packs[i], kIndexMembers, indexPath_, Format("packs[{0}]", i), "a pack's entry");
  }

  void CheckBundles() {
    const JsonNode& bundles = root_["bundles"];
    for (std::size_t b = 0; b < bundles.Count(); ++b) {
      const std::string where = Format("bundles[{0}]", b);
      Members(bundles[b], kBundleMembers, kGameJson, where, "a bundle");
      const JsonNode& packs = bundles[b]["packs"];
      for (std::size_t p = 0; p < packs.Count(); ++p)
        CheckPack(packs[p], Format("{0}.packs[{1}]", where, p));
    }
  }

  // Finds where the pack's level list stands and checks each file in it. A pack with its own
  // "files" is reported as, say, bundles[0].packs[1].files[2] in game.json; one served by the
  // index as packs[3].files[2] in the index file.
  void CheckPack(const JsonNode& pack, const std::string& where) {
    Members(pack, kPackMembers, kGameJson, where, "a pack");
    std::string listFile = kGameJson;
    std::string listWhere = where + ".files";
    std::string folder = pack["folder"].AsText();
    const JsonNode* fileList = &pack["files"];
    if (!pack.HasMember("files")) {
      const JsonNode& packs = index_.IsArray() ? index_ : index_["packs"];
      fileList = nullptr;
      // The first entry with the pack's id wins and ends the search. Its folder replaces the
      // pack's own, since the entry's file names are relative to it.
      for (std::size_t i = 0; i < packs.Count() && fileList == nullptr; ++i) {
        if (packs[i]["id"].AsText() != pack["id"].AsText()) continue;
        fileList = &packs[i]["files"];
        folder = packs[i]["folder"].AsText();
        listFile = indexPath_;
        listWhere = Format("packs[{0}].files", i);
      }
      if (fileList == nullptr) return;  // the game's loader has said so
    }
    for (std::size_t f = 0; f < fileList->Count(); ++f)
      CheckLevel(Join(folder, (*fileList)[f].AsText()), listFile, Format("{0}[{1}]", listWhere, f));
  }

  // Reports a missing or unreadable level against the list that names it, but faults inside the
  // level against the level file itself.
  void CheckLevel(const std::string& relative, const std::string& listFile,
                  const std::string& listWhere) {
    ++result_.levelsListed;
    // Counted as listed before this test and checked after it: a path that two packs share adds 2
    // to levelsListed and at most 1 to levelsChecked, and its problems appear once, under the
    // first listing.
    if (!seenLevels_.insert(relative).second) return;
    if (!files::Exists(PathOf(relative))) {
      Add(listFile, listWhere, Format("the level file {0} does not exist", relative));
      return;
    }
    if (!options_.checkLevels) return;
    Result<std::string> text = files::ReadText(PathOf(relative));
    if (!text) {
      Add(listFile, listWhere,
          Format("the level file {0} cannot be read: {1}", relative, text.error()));
      return;
    }
    ++result_.levelsChecked;
    LevelData level(MakeTextResource(relative, std::move(text).value()), "content", 0);
    // The qualifier is needed: inside the class, plain CheckLevel names the member function, which
    // hides the free one.
    const std::vector<LevelProblem> problems = quorrel::CheckLevel(level);
    for (const LevelProblem& problem : problems) {
      Add(relative,
          problem.piece == LevelProblem::kWholeLevel ? "" : Format("polygons[{0}]", problem.piece),
          problem.text);
    }
    // Unknown members are noted only beside a real problem, where a misspelt name may explain it;
    // a level that passes gets no notes.
    if (problems.empty()) return;
    for (const LevelMemberNote& note : UnknownLevelMembers(level))
      Add(relative, note.piece < 0 ? "" : Format("polygons[{0}]", note.piece), note.text);
  }

  void CheckFile(const std::string& relative, const std::string& file, const std::string& where,
                 const char* what) {
    // An empty path names no file, and joined to the folder it would be no useful thing to test,
    // so it is passed over.
    if (relative.empty()) return;
    if (!files::Exists(PathOf(relative)))
      Add(file, where, Format("the {0} {1} does not exist", what, relative));
  }

  void CheckSounds() {
    const JsonNode& sounds = root_["sounds"];
    for (std::size_t i = 0; i < sounds.Count(); ++i) {
      const std::string where = Format("sounds[{0}]", i);
      Members(sounds[i], kSoundMembers, kGameJson, where, "a sound");
      CheckFile(sounds[i]["clip"].AsText(), kGameJson, where + ".clip", "sound");
    }
  }

  void CheckPictures() {
    const JsonNode& pictures = root_["board"]["pictures"];
    for (std::size_t i = 0; i < pictures.Count(); ++i)
      CheckFile(pictures[i].AsText(), kGameJson, Format("board.pictures[{0}]", i), "picture");
  }

  void CheckHouseAds() {
    const JsonNode& ads = root_["ads"];
    if (ads["network"].AsText() != "house") return;
    const JsonNode& named = ads["house"]["catalogue"];
    // The default stands in only when the member is absent; a catalogue that is named is looked
    // for under that name.
    const std::string catalogue = named.IsAbsent() ? kDefaultHouseCatalogue : named.AsText();
    if (!files::Exists(PathOf(catalogue))) {
      Add(kGameJson, "ads.house.catalogue",
          Format("the house ads' catalogue {0} does not exist", catalogue));
      return;
    }
    const Result<std::string> text = Read(catalogue);
    const Result<JsonNode> parsed = text ? ParseJson(text.value()) : Error{""};
    if (!parsed.ok()) {
      Add(catalogue, "",
          "is not valid JSON" + (parsed.error().empty() ? "" : ": " + parsed.error()));
      return;
    }
    const JsonNode& creatives = parsed.value()["creatives"];
    for (std::size_t i = 0; i < creatives.Count(); ++i) {
      const std::string where = Format("creatives[{0}]", i);
      CheckFile(creatives[i]["picture"].AsText(), catalogue, where + ".picture", "picture");
      CheckFile(creatives[i]["level"].AsText(), catalogue, where + ".level", "level file");
    }
  }

  std::string folder_;
  const ContentCheckOptions& options_;
  ContentCheckReport& result_;
  JsonNode root_;
  // Stays a default node when no pack needs the index or it could not be read or parsed; CheckPack
  // then finds no entry and returns.
  JsonNode index_;
  std::string indexPath_;
  // Holds paths as joined from folder and name, so two spellings of one file count as two levels.
  std::set<std::string> seenLevels_;
};

}  // namespace

// A missing sound reads "game.json: sounds[2].clip: the sound ... does not exist"; a problem with
// the whole file has an empty member, and that part is left out.
std::string ContentProblem::ToString() const {
  return member.empty() ? Format("{0}: {1}", file, text)
                        : Format("{0}: {1}: {2}", file, member, text);
}

// Run reports a top-level member of game.json that is not listed here, so a new one must be added.
// The list is built on the first call and the reference stays valid afterwards.
const std::vector<std::string>& KnownGameContentMembers() {
  static const std::vector<std::string> members = {"save_scramble_key",
                                                   "game_manager",
                                                   "http",
                                                   "daily_rewards",
                                                   "currencies",
                                                   "sounds",
                                                   "online",
                                                   "levels_index",
                                                   "ads",
                                                   "bundles",
                                                   "board",
                                                   "coin_flight"};
  return members;
}

// An error means the check could not start; problems found in the content come back inside a
// successful report, so callers must look at both.
Result<ContentCheckReport> CheckContentFolder(const std::string& folder,
                                              const ContentCheckOptions& options) {
  ContentCheckReport report;
  QUORREL_TRY(ContentChecker(folder, options, report).Run());
  return report;
}

}  // namespace quorrel
