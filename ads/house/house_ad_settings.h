#pragma once
// The house network's settings (content/game.json "ads.house") and its catalogue of creatives
// (content/ads/house_ads.json by default): each creative a picture, a title, a line of text and
// the link a click opens.
//
//   catalogue                         the catalogue's path in the content folder
//   load_seconds                      how long a load takes (real time; default 0.5)
//   interstitial_close_delay_seconds  when the interstitial's close button appears (default 3)
//   rewarded_seconds                  the rewarded ad's countdown (default 5)

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct HouseAdSettings {
  std::string catalogue = "ads/house_ads.json";
  float loadSeconds = 0.5f;
  float interstitialCloseDelaySeconds = 3;
  float rewardedSeconds = 5;
};

Result<HouseAdSettings> ParseHouseAdSettings(const JsonNode& section);

struct HouseCreative {
  std::string id;
  std::string picture;  // a piece picture in the content folder
  std::string level;    // a level file of the pack, drawn with the picture (may be empty)
  std::string title;
  std::string text;
  std::string link;  // an https address
};

struct HouseCatalogue {
  std::vector<HouseCreative> creatives;
  std::vector<std::string> problems;  // one line per entry left out, and why
};
// {"creatives": [{"id", "picture", "level", "title", "text", "link"}, ...]}. Entries without an id,
// picture or title, or whose link is not https, are left out and named in `problems`.
HouseCatalogue ParseHouseCatalogue(std::string_view text);

}  // namespace quorrel
