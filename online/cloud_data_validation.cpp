/*
 * Turns a configuration document into a record, where a value that cannot be read falls back to a
 * default and no error is reported. The switch and float readers try the stored type first and
 * then parse the text form, so a console entry typed as text still works.
 */
#include "online/cloud_data_validation.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace quorrel {

namespace {

// A text other than true or false counts as off, so "yes" gives false.
bool ReadSwitch(const DocumentValue& value) {
  if (value.kind() == DocumentValue::Kind::Boolean) return value.boolean();
  return ParseBooleanText(value.ToText()).value_or(false);
}

float ReadFloat(const DocumentValue& value) {
  if (value.kind() == DocumentValue::Kind::Float) return static_cast<float>(value.floating());
  if (value.kind() == DocumentValue::Kind::Integer) return static_cast<float>(value.integer());
  return ParsePlainDecimal(value.ToText()).value_or(0.0f);
}

}  // namespace

CloudDataValidation ReadCloudDataValidation(const DocumentSnapshot& document) {
  CloudDataValidation data;
  data.bundle_code = document.Field("bundle_code").ToInt32();
  data.global_version_code = ReadFloat(document.Field("global_version_code"));
  data.isShowAds = ReadSwitch(document.Field("isShowAds"));
  data.bannerAd_ID = document.Field("bannerAd_ID").ToText();
  data.interAd_ID = document.Field("interAd_ID").ToText();
  data.rewardAd_ID = document.Field("rewardAd_ID").ToText();
  data.appOpen_ID = document.Field("appOpen_ID").ToText();
  data.test_flight = ReadSwitch(document.Field("test_flight"));
  return data;
}

std::optional<bool> ParseBooleanText(std::string_view text) {
  auto equalsIgnoringCase = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The cast keeps tolower defined for bytes above 0x7F. Only the text is lowered, so `word`
      // must be given in lower case.
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
  };
  if (equalsIgnoringCase("true")) return true;
  if (equalsIgnoringCase("false")) return false;
  return std::nullopt;
}

std::optional<float> ParsePlainDecimal(std::string_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  bool point = false;
  bool digitBefore = false;
  bool digitAfter = false;
  for (char c : text) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      (point ? digitAfter : digitBefore) = true;
    } else {
      return std::nullopt;
    }
  }
  // "1" and "1.5" pass; ".5" has no digit before the point and "1." none after it, so both are
  // refused.
  if (!digitBefore || (point && !digitAfter)) return std::nullopt;
  // strtof needs a terminating zero, which a string_view does not promise, hence the copy.
  return std::strtof(std::string(text).c_str(), nullptr);
}

}  // namespace quorrel
