/*
 * Lists the members of a level and its pieces that the level reader would pass over, each with the
 * nearest known name if there is one. It parses the text anew, keeping names rather than values,
 * so it does not depend on whether the level is playable.
 */
#include "puzzle/level_members.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/json.h"
#include "platform/nearest_word.h"

namespace quorrel {

std::string LevelMemberNote::ToString() const {
  return piece < 0 ? text : Format("piece {0}: {1}", piece, text);
}

std::vector<LevelMemberNote> UnknownLevelMembers(LevelData& level) {
  // The names alone: the level's members and each piece's, none of their values.
  static const JsonKeep namesOnly;
  static const JsonKeep pieceNames{{{"polygons", &namesOnly}}};
  // Malformed text becomes an empty node and gives no notes; the level's own parse error covers
  // that case.
  const JsonNode parsed = ParseJson(level.LevelFileText(), pieceNames).ValueOr({});
  std::vector<LevelMemberNote> notes;
  auto look = [&notes](const JsonNode& object, const std::vector<std::string>& known,
                       std::int32_t piece, const char* what) {
    for (const auto& [name, value] : object.Members()) {
      // The comparison is exact, so "Polygons" with a capital is reported.
      if (std::find(known.begin(), known.end(), name) != known.end()) continue;
      std::string text = Format("\"{0}\" is not a member of {1}", name, what);
      if (const std::string meant = NearestWord(name, known); !meant.empty())
        text += Format(" (did you mean \"{0}\"?)", meant);
      notes.push_back({piece, std::move(text)});
    }
  };
  // These names must stay in step with LevelFileMembers, or a member in use would be reported as
  // unknown.
  look(parsed, {"timestamp", "grid_size", "polygons"}, -1, "a level");
  const auto& pieces = parsed["polygons"].Elements();
  for (std::size_t i = 0; i < pieces.size(); ++i)
    look(pieces[i], {"bounds", "triangle_points"}, static_cast<std::int32_t>(i), "a piece");
  return notes;
}

}  // namespace quorrel
