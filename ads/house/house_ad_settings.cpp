/*
 * Turns two pieces of JSON into plain structs and treats bad input in opposite ways. The settings
 * section is strict: the first value of a wrong type or range ends the parse with an error, while
 * an absent key leaves the struct's default in place. The catalogue is lenient: an unusable entry
 * becomes a line in the problems list and the entries after it are still read.
 */
#include "ads/house/house_ad_settings.h"

#include "platform/format.h"

namespace quorrel {

namespace {

constexpr double kLongestSeconds = 60;

// A time in seconds from 0 to a minute, into `out` when present.
Result<void> ReadSeconds(const JsonNode& section, std::string_view key, float& out) {
  const JsonNode& node = section[key];
  if (node.IsAbsent()) return {};
  const double seconds = node.AsDouble();
  // Written as a negated >= so that NaN, which fails every comparison, is refused too. Both ends
  // pass: 0 and 60 are accepted.
  if (!node.IsNumber() || !(seconds >= 0) || seconds > kLongestSeconds)
    return Error{
        Format("\"ads.house.{0}\" {1} is not a time from 0 to 60 seconds", key, node.ToJson())};
  out = static_cast<float>(seconds);
  return {};
}

bool IsHttpsLink(const std::string& link) {
  constexpr std::string_view kScheme = "https://";
  return link.size() > kScheme.size() && link.starts_with(kScheme);
}

}  // namespace

Result<HouseAdSettings> ParseHouseAdSettings(const JsonNode& section) {
  HouseAdSettings s;
  if (!section.IsAbsent() && !section.IsObject()) return Error{"\"ads.house\" is not an object"};
  if (const JsonNode& catalogue = section["catalogue"]; !catalogue.IsAbsent()) {
    if (!catalogue.IsString() || catalogue.AsText().empty())
      return Error{"\"ads.house.catalogue\" is not a file name"};
    s.catalogue = catalogue.AsText();
  }
  QUORREL_TRY(ReadSeconds(section, "load_seconds", s.loadSeconds));
  QUORREL_TRY(
      ReadSeconds(section, "interstitial_close_delay_seconds", s.interstitialCloseDelaySeconds));
  QUORREL_TRY(ReadSeconds(section, "rewarded_seconds", s.rewardedSeconds));
  return s;
}

HouseCatalogue ParseHouseCatalogue(std::string_view text) {
  HouseCatalogue catalogue;
  const Result<JsonNode> parsed = ParseJson(text);
  if (!parsed.ok()) {
    catalogue.problems.push_back("the catalogue is not JSON: " + parsed.error());
    return catalogue;
  }
  const JsonNode& entries = parsed.value()["creatives"];
  if (!entries.IsArray()) catalogue.problems.push_back("the catalogue has no \"creatives\" list");
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const JsonNode& entry = entries[i];
    HouseCreative c{entry["id"].AsText(),    entry["picture"].AsText(), entry["level"].AsText(),
                    entry["title"].AsText(), entry["text"].AsText(),    entry["link"].AsText()};
    std::string why;
    // An empty level or text is accepted. Only the first reason found is reported.
    if (c.id.empty() || c.picture.empty() || c.title.empty()) {
      why = "it needs an id, a picture and a title";
    } else if (!IsHttpsLink(c.link)) {
      why = "its link is not an https address";
    }
    if (why.empty()) {
      catalogue.creatives.push_back(std::move(c));
    } else {
      // The number is the zero-based place in the list: the second entry is named as creative 1.
      catalogue.problems.push_back(Format("creative {0} left out: {1}", i, why));
    }
  }
  return catalogue;
}

}  // namespace quorrel
