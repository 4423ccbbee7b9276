// quorrel-levels pack LEVEL_OR_FOLDER... --content DIR --id ID --name NAME [--bundle NAME] ...:
// makes a pack of level files: refuses levels that fail the check and levels that repeat another,
// orders them easiest first by the solver's effort (or as given), writes the pack's entry into
// the levels index and, when game.json does not list the pack yet, its entry into the bundle.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_content.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"
#include "tools/command_registry.h"
#include "tools/json_text_edit.h"
#include "tools/level_file.h"
#include "tools/natural_order.h"

namespace quorrel::tools {
namespace {

namespace fs = std::filesystem;

// Relative to the content folder; used when game.json has no "levels_index" member.
constexpr char kDefaultIndex[] = "levels/packs.json";
// Search nodes spent ordering one level; a level the search cannot finish within them counts as
// the hardest of the pack.
constexpr std::uint64_t kOrderBudget = 2'000'000;

// What the command line fills in; an option left out keeps the default here. An empty bundle or
// name is accepted only when game.json already lists the pack, which ReadGameJson checks.
struct PackOptions {
  std::vector<std::string> inputs;
  std::string content;
  std::string id;
  std::string name;
  std::string description;
  std::string unlock = "none";
  int price = 0;
  std::string bundle;
  std::string order = "effort";
};

// One level on its way into the pack. The unique_ptr makes it move-only, so sorting moves the
// entries and never copies a level. The effort stays 0 when the order is as given.
struct PackLevel {
  std::string path;  // as found
  std::string file;  // its name inside the pack's folder
  std::unique_ptr<LevelData> level;
  std::uint64_t effort = 0;
};

// Which piece covers each of a fine raster of points of the board, the pieces renumbered by
// where they first appear: two levels with the same shapes in the same places give the same
// picture, whatever order their pieces are listed in or however each piece is triangulated.
std::vector<std::int32_t> CoverPicture(LevelData& level) {
  constexpr int kPerCell = 4;
  const int side = level.GridSize() * kPerCell;
  // Stored row by row: a grid of 5 cells gives side 20 and 400 points. A point that no piece
  // covers keeps -1, so gaps count in the comparison too.
  std::vector<std::int32_t> picture(static_cast<std::size_t>(side) * side, -1);
  const auto& pieces = level.PolygonDatas();
  // Off the lattice of whole and half cells, and off the diagonals through it, where the pieces'
  // edges run: a point on an edge would go to whichever piece came last.
  const auto sampleX = [](int i) { return (i + 0.5) / kPerCell + 0.0137; };
  // The shift differs from the one in sampleX: with equal shifts, the points with the same index
  // both ways would lie right on the diagonal. The first point is at 0.1387, 0.1541.
  const auto sampleY = [](int i) { return (i + 0.5) / kPerCell + 0.0291; };
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const Rect& at = pieces[p].gridBounds;
    for (const TriangleData& t : pieces[p].triangles) {
      // Triangle corners count from the corner of the piece's bounds; adding it gives places on
      // the board, which is what two levels are compared by.
      const double ax = t.p1.x + at.x, ay = t.p1.y + at.y;
      const double bx = t.p2.x + at.x, by = t.p2.y + at.y;
      const double cx = t.p3.x + at.x, cy = t.p3.y + at.y;
      // Only points near the triangle are tested. The spare index on each side makes up for the
      // cast and the shifted samples: x from 1 to 2 gives indexes 3 to 9, while the points inside
      // are 4 to 7. The clamp to 0 and side - 1 keeps the writes below inside the picture.
      const int x0 = std::max(0, static_cast<int>((std::min({ax, bx, cx})) * kPerCell) - 1);
      const int x1 = std::min(side - 1, static_cast<int>((std::max({ax, bx, cx})) * kPerCell) + 1);
      const int y0 = std::max(0, static_cast<int>((std::min({ay, by, cy})) * kPerCell) - 1);
      const int y1 = std::min(side - 1, static_cast<int>((std::max({ay, by, cy})) * kPerCell) + 1);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const double px = sampleX(x), py = sampleY(y);
          // Each value tells by its sign on which side of one edge the point lies. A point inside
          // has the same sign for all three, positive or negative depending on which way round the
          // corners are listed, so only mixed signs put it outside.
          const double d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
          const double d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
          const double d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
          const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
          const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
          if (!(negative && positive))
            picture[static_cast<std::size_t>(y) * side + x] = static_cast<std::int32_t>(p);
        }
      }
    }
  }
  std::map<std::int32_t, std::int32_t> renumbered;
  for (std::int32_t& label : picture) {
    if (label < 0) continue;
    // The number of labels met so far is the next new label, and emplace leaves an earlier entry
    // alone: 2, 2, 0, 1 becomes 0, 0, 1, 2.
    label = renumbered.emplace(label, static_cast<std::int32_t>(renumbered.size())).first->second;
  }
  // The last element is the grid size, not a point.
  picture.push_back(level.GridSize());
  return picture;
}

// Refuses an empty id: "week-1" passes, "week 1" does not. The cast is needed because isalnum is
// undefined for negative char values.
bool IsPlainId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  });
}

// The level files the inputs name: a folder stands for its .json files other than the manifest
// and the pack index.
std::vector<std::string> LevelPaths(const std::vector<std::string>& inputs) {
  std::vector<std::string> paths;
  for (const std::string& input : inputs) {
    std::error_code error;
    // A path that is not a folder, even one that does not exist, is passed on as a file for
    // ReadLevels to try.
    if (!fs::is_directory(input, error)) {
      paths.push_back(input);
      continue;
    }
    std::vector<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(input, error)) {
      // Takes the .json files by extension alone; ReadLevels drops those that KnownOtherFile
      // recognises once they are read.
      if (entry.path().extension() == ".json") inFolder.push_back(entry.path().string());
    }
    // A directory iterator promises no order. This one becomes the pack's order under --order
    // given and settles ties under effort, so it must not vary between runs.
    std::sort(inFolder.begin(), inFolder.end(), [](const std::string& a, const std::string& b) {
      return NaturallyBefore(fs::path(a).filename().string(), fs::path(b).filename().string());
    });
    paths.insert(paths.end(), inFolder.begin(), inFolder.end());
  }
  return paths;
}

// Makes one pack in steps that hand their results on through the fields. ReadGameJson finds the
// index path and the bundle, ReadLevels fills levels_ and folder_, and Order settles the sequence
// before NewIndex lists the file names. An object is good for one Run, since ReadLevels adds to
// levels_ without clearing it.
class PackMaker {
 public:
  explicit PackMaker(PackOptions options) : o_(std::move(options)) {}

  // Returns kExitUsage for bad options and for files that cannot be read, used or written, and
  // kExitProblems when levels are refused or the finished content does not load. The steps print
  // their own messages, so Run only picks the code.
  int Run() {
    if (const std::string why = CheckOptions(); !why.empty()) return Usage(why);
    if (!ReadGameJson()) return kExitUsage;
    if (!ReadLevels()) return kExitUsage;
    if (!Refusals()) return kExitProblems;
    Order();
    const std::optional<std::string> index = NewIndex();
    if (!index) return kExitUsage;
    std::optional<std::string> gameJson = NewGameJson();
    if (!gameJson) return kExitUsage;
    // Both new texts exist only in memory up to here, so a refusal in this step or an earlier one
    // leaves the content folder as it was.
    if (!Verify(*index, *gameJson)) return kExitProblems;
    if (Result<void> written = files::WriteText(InContent(indexPath_), *index); !written) {
      std::cerr << "quorrel-levels pack: " << indexPath_
                << " cannot be written: " << written.error() << '\n';
      return kExitUsage;
    }
    // NewGameJson hands back the text unchanged when the pack is already listed, and then the file
    // is not touched.
    if (*gameJson != gameJsonText_) {
      if (Result<void> written = files::WriteText(InContent("game.json"), *gameJson); !written) {
        std::cerr << "quorrel-levels pack: game.json cannot be written: " << written.error()
                  << '\n';
        return kExitUsage;
      }
    }
    Report(*gameJson != gameJsonText_);
    return kExitOk;
  }

 private:
  int Usage(const std::string& why) const {
    std::cerr << "quorrel-levels pack: " << why << '\n';
    return kExitUsage;
  }

  std::string InContent(const std::string& relative) const {
    return files::JoinPath(o_.content, relative);
  }

  // Gives the reason for refusing, or an empty string when the options agree. Unlock and price go
  // together: "none" with 50 is refused, and so is "coins" with 0.
  std::string CheckOptions() const {
    if (!IsPlainId(o_.id)) return Format("--id \"{0}\" must be letters, digits, _ or -", o_.id);
    if (o_.unlock == "none" && o_.price != 0) return "--price needs --unlock coins or stars";
    if (o_.unlock != "none" && o_.price <= 0)
      return Format("--unlock {0} needs a --price above 0", o_.unlock);
    return "";
  }

  // Besides loading the file, settles where the pack belongs: indexPath_, bundleIndex_,
  // listedInBundle_ and bundleCount_ are set here and only read by later steps.
  bool ReadGameJson() {
    Result<std::string> text = files::ReadText(InContent("game.json"), kMaxGameContentBytes);
    if (!text) {
      Usage(Format("{0}: {1}", InContent("game.json"), text.error()));
      return false;
    }
    gameJsonText_ = std::move(text).value();
    Result<JsonNode> parsed = ParseJson(gameJsonText_);
    // Valid JSON that is not an object, such as a list, is refused here too; the message then has
    // no parse error to add.
    if (!parsed.ok() || !parsed.value().IsObject()) {
      Usage(Format("{0} is not a JSON object{1}", InContent("game.json"),
                   parsed.error().empty() ? "" : ": " + parsed.error()));
      return false;
    }
    gameJson_ = std::move(parsed).value();
    indexPath_ =
        gameJson_.HasMember("levels_index") ? gameJson_["levels_index"].AsText() : kDefaultIndex;
    const JsonNode& bundles = gameJson_["bundles"];
    for (std::size_t b = 0; b < bundles.Count(); ++b) {
      // The first bundle of that name wins when several share it.
      if (bundles[b]["name"].AsText() == o_.bundle && !bundleIndex_) bundleIndex_ = b;
      for (const JsonNode& pack : bundles[b]["packs"].Elements()) {
        if (pack["id"].AsText() != o_.id) continue;
        listedInBundle_ = b;
        if (pack.HasMember("files")) {
          Usage(
              Format("game.json lists the files of pack \"{0}\" itself; remove its \"files\" "
                     "and \"folder\" to let the levels index list them",
                     o_.id));
          return false;
        }
      }
    }
    // Also the position a new bundle will get, as it is appended after the last one.
    bundleCount_ = bundles.Count();
    // This check and the next apply only to a pack game.json does not list. A listed one keeps its
    // entry there, so remaking its level list needs neither --bundle nor --name.
    if (!listedInBundle_ && o_.bundle.empty()) {
      Usage(Format("game.json has no pack \"{0}\" yet: name its bundle with --bundle", o_.id));
      return false;
    }
    if (!listedInBundle_ && o_.name.empty()) {
      Usage(Format("game.json has no pack \"{0}\" yet: give its --name", o_.id));
      return false;
    }
    return true;
  }

  bool ReadLevels() {
    std::optional<fs::path> folder;
    for (const std::string& path : LevelPaths(o_.inputs)) {
      std::string error;
      std::unique_ptr<LevelData> level = ReadLevelFile(path, error);
      if (level == nullptr) {
        Usage(Format("{0}: {1}", path, error));
        return false;
      }
      // Must come before the folder check, so that a skipped file does not settle which folder the
      // pack uses.
      if (!KnownOtherFile(*level).empty()) continue;
      std::error_code ec;
      // Made canonical so that two spellings of one folder, such as a/../b and b, compare equal.
      const fs::path parent = fs::weakly_canonical(fs::absolute(path).parent_path(), ec);
      if (folder && parent != *folder) {
        Usage(Format("{0}: the levels of a pack must lie in one folder", path));
        return false;
      }
      folder = parent;
      // The index holds one folder and bare file names, which is why the levels have to share a
      // folder. The path as found is kept for messages.
      levels_.push_back({path, fs::path(path).filename().string(), std::move(level), 0});
    }
    if (levels_.empty()) {
      Usage("no level files given");
      return false;
    }
    std::error_code ec;
    const fs::path content = fs::weakly_canonical(fs::absolute(o_.content), ec);
    const fs::path relative = folder->lexically_relative(content);
    // With content in /g, levels in /g/levels/x give "levels/x", while levels in /h give "../h"
    // and are refused. The result is empty when no relative path exists, as between two Windows
    // drives.
    if (relative.empty() || *relative.begin() == "..") {
      Usage(Format("the levels lie outside the content folder {0}; put their folder inside it",
                   o_.content));
      return false;
    }
    // Written with forward slashes on each platform, since it goes into the index as text.
    folder_ = relative.generic_string();
    return true;
  }

  // Levels the game could not play, and levels that repeat another, are named; none is packed.
  bool Refusals() {
    // Collected instead of returning at the first problem, so that one run names them all.
    bool any = false;
    std::map<std::vector<std::int32_t>, std::string> seen;
    for (PackLevel& level : levels_) {
      if (const Result<void> playable = CheckPlayable(*level.level); !playable) {
        std::cout << level.path << ": " << playable.error() << '\n';
        any = true;
        // An unplayable level is not entered in seen, so a later level is never reported as a copy
        // of it.
        continue;
      }
      // The map keeps the first level with a picture, and later ones are reported against it. A
      // playable file named twice on the command line is caught the same way.
      const auto [it, added] = seen.emplace(CoverPicture(*level.level), level.path);
      if (!added) {
        std::cout << level.path << ": the same shapes in the same places as " << it->second << '\n';
        any = true;
      }
    }
    if (any) std::cout << "nothing written\n";
    return !any;
  }

  // Has to run before NewIndex, which lists the files in the order levels_ has by then. With
  // --order given, nothing is solved and the reading order stands.
  void Order() {
    if (o_.order != "effort") return;
    for (PackLevel& level : levels_) {
      const SolveResult solved =
          SolveLevel(*level.level, SolveOptions{1000, kOrderBudget}).ValueOr({});
      // A search that gave up gets 2000001, one past the budget, which is also how Report tells
      // such a level apart.
      level.effort = solved.gaveUp ? kOrderBudget + 1 : solved.effort;
    }
    // Stable, so levels of equal effort, including those the search gave up on, keep the order
    // they were read in.
    std::stable_sort(levels_.begin(), levels_.end(),
                     [](const PackLevel& a, const PackLevel& b) { return a.effort < b.effort; });
  }

  // The pack's bundle as a position in game.json. An existing listing comes before --bundle; with
  // neither, it is the place of the bundle NewGameJson will append: with 2 bundles there, the new
  // one is 2.
  std::size_t PackBundle() const {
    if (listedInBundle_) return *listedInBundle_;
    return bundleIndex_ ? *bundleIndex_ : bundleCount_;
  }

  // The index with this pack's entry in place of an earlier one of the same id (members such an
  // entry has beyond these are kept), one entry a line.
  std::optional<std::string> NewIndex() {
    // Without an index file this node stays as constructed, and the new index starts with this
    // pack alone.
    JsonNode index;
    if (files::Exists(InContent(indexPath_))) {
      const Result<std::string> text = files::ReadText(InContent(indexPath_), kMaxGameContentBytes);
      Result<JsonNode> parsed = text ? ParseJson(text.value()) : Error{""};
      if (!parsed.ok()) {
        Usage(Format("{0} cannot be read as JSON{1}", indexPath_,
                     parsed.error().empty() ? "" : ": " + parsed.error()));
        return std::nullopt;
      }
      index = std::move(parsed).value();
    }
    std::string files;
    for (const PackLevel& level : levels_)
      files += (files.empty() ? "" : ",") + JsonString(level.file);
    // The closing brace is left off so that members kept from an old entry can follow; it is added
    // where the entry joins lines.
    std::string entry = Format("{\"id\":{0},\"bundle\":{1},\"folder\":{2},\"files\":[{3}]",
                               JsonString(o_.id), PackBundle(), JsonString(folder_), files);
    std::vector<std::string> lines;
    bool replaced = false;
    // Reads both a bare list of packs and an object with a "packs" list; what is written below is
    // the object form.
    for (const JsonNode& old : (index.IsArray() ? index : index["packs"]).Elements()) {
      if (old["id"].AsText() != o_.id) {
        lines.push_back(old.ToJson());
        continue;
      }
      // The new entry takes the old one's place in the list, so remaking a pack does not move it.
      std::string kept = entry;
      for (const auto& [name, value] : old.Members()) {
        // These four come from the new entry; copying them as well would give the object two
        // members of one name. An old entry with "x":5 beside them ends in ,"x":5}.
        if (name == "id" || name == "bundle" || name == "folder" || name == "files") continue;
        kept += "," + JsonString(name) + ":" + value.ToJson();
      }
      lines.push_back(kept + "}");
      replaced = true;
    }
    if (!replaced) lines.push_back(entry + "}");
    std::string out = "{\"packs\":[\n";
    // JSON allows no comma after the last element, so the last line goes without one.
    for (std::size_t i = 0; i < lines.size(); ++i)
      out += lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    return out + "]}\n";
  }

  // Works on the text as read, not on the parsed node, and returns nothing when there is no list
  // to append to. For a pack already listed, --name, --description, --unlock and --price therefore
  // have no effect.
  std::optional<std::string> NewGameJson() {
    if (listedInBundle_) return gameJsonText_;
    // Takes the indent because the entry sits deeper when it comes inside a new bundle than when
    // it joins an existing one.
    const auto packEntry = [this](std::size_t indent) {
      return LaidOutObject({{"id", JsonString(o_.id)},
                            {"name", JsonString(o_.name)},
                            {"description", JsonString(o_.description)},
                            {"unlock_type", JsonString(o_.unlock)},
                            {"unlock_amount", std::to_string(o_.price)}},
                           indent);
    };
    std::optional<std::string> text;
    // The path leads to "packs" of the bundle found by name; otherwise a whole bundle holding just
    // this pack is appended to "bundles".
    if (bundleIndex_) {
      text = AppendToJsonArray(gameJsonText_, {{"bundles", {}}, {"", *bundleIndex_}, {"packs", {}}},
                               packEntry);
    } else {
      text = AppendToJsonArray(gameJsonText_, {{"bundles", {}}}, [&](std::size_t indent) {
        // The nested list is laid out by hand: at indent 4 the pack entry starts at column 8 and
        // the closing bracket at 6, between the two.
        const std::string pad(indent + 4, ' ');
        return LaidOutObject({{"name", JsonString(o_.bundle)},
                              {"pack_list_item_template", JsonString("pack_list_item")},
                              {"packs", "[\n" + pad + packEntry(indent + 4) + "\n" +
                                            std::string(indent + 2, ' ') + "]"}},
                             indent);
      });
    }
    // Usage only prints here; Run sees the empty result and returns the exit code.
    if (!text) Usage("game.json has no \"bundles\" list to add the pack to");
    return text;
  }

  // What the game will read: the new game.json over the new index loads, and lists the pack.
  bool Verify(const std::string& index, const std::string& gameJson) {
    const Result<GameContent> loaded =
        ParseGameContent(gameJson, [&](const std::string& relative) -> Result<std::string> {
          // The new index is not on disk yet, so it is handed over from memory in place of the old
          // file. Other files the loader asks for are read from the content folder.
          if (relative == indexPath_) return index;
          return files::ReadText(InContent(relative), kMaxGameContentBytes);
        });
    if (!loaded.ok()) {
      std::cout << "the game would not load the content with this pack: " << loaded.error()
                << "\nnothing written\n";
      return false;
    }
    return true;
  }

  // Runs after the writes, so its lines tell what has been done. Numbering starts at 1 for the
  // reader.
  void Report(bool gameJsonChanged) const {
    std::cout << Format("pack {0}: {1} levels{2}\n", o_.id, levels_.size(),
                        o_.order == "effort" ? ", easiest first" : "");
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      std::cout << Format("  {0}. {1}", i + 1, levels_[i].file);
      if (o_.order == "effort") {
        // Only the mark for a search that gave up exceeds the budget here, and it is shown as
        // "over" since the real effort is unknown.
        std::cout << (levels_[i].effort > kOrderBudget
                          ? " (effort over " + std::to_string(kOrderBudget) + ")"
                          : Format(" (effort {0})", levels_[i].effort));
      }
      std::cout << '\n';
    }
    std::cout << indexPath_ << ": the pack's levels written\n";
    if (gameJsonChanged) {
      std::cout << Format("game.json: the pack added to bundle \"{0}\"{1}\n", o_.bundle,
                          bundleIndex_ ? "" : " (a new bundle)");
    } else {
      std::cout << "game.json: already lists the pack; its entry stays as it is\n";
    }
  }

  PackOptions o_;
  // The file exactly as read: the base for the new text, and what Run compares it with to decide
  // on writing.
  std::string gameJsonText_;
  JsonNode gameJson_;
  std::string indexPath_;
  std::optional<std::size_t> bundleIndex_;     // the bundle --bundle names, when game.json has it
  std::optional<std::size_t> listedInBundle_;  // where game.json lists the pack already
  std::size_t bundleCount_ = 0;
  std::vector<PackLevel> levels_;
  std::string folder_;  // the levels' folder, relative to the content folder
};

// Constructed at program start, which is what registers the command; nothing calls it by name.
const RegisterCommand kPack{ToolCommand{
    "pack",
    "Make a pack of level files: refuse broken and repeated levels, order them easiest first, "
    "and list the pack in the levels index and game.json",
    [](CLI::App& sub) -> std::function<int()> {
      // Shared because the parser writes into these fields after this function has returned, and
      // the returned function reads them later still. Both need the options to outlive this scope.
      auto o = std::make_shared<PackOptions>();
      sub.add_option("LEVEL", o->inputs, "level files, or folders of them")->required();
      sub.add_option("--content", o->content, "the content folder (holding game.json)")->required();
      sub.add_option("--id", o->id, "the pack's id (keys its progress in saves)")->required();
      sub.add_option("--name", o->name, "the pack's name, as the pack list shows it");
      sub.add_option("--description", o->description, "the pack's description");
      sub.add_option("--unlock", o->unlock, "none, coins (bought once) or stars (held)")
          ->check(CLI::IsMember({"none", "coins", "stars"}));
      sub.add_option("--price", o->price, "coins to buy it, or stars needed")
          ->check(CLI::Range(0, 1'000'000'000));
      sub.add_option("--bundle", o->bundle,
                     "the bundle to add the pack to, by name (a new one when none has it)");
      sub.add_option("--order", o->order,
                     "effort: easiest first by the solver's effort (default); given: as named")
          ->check(CLI::IsMember({"effort", "given"}));
      // PackMaker gets its own copy of the options, taken when the command runs and the fields are
      // filled in.
      return [o] { return PackMaker(*o).Run(); };
    }}};

}  // namespace
}  // namespace quorrel::tools
