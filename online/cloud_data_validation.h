#pragma once
// The remote configuration (collection "remote_data", document "android_data") as a record, and
// the readings the update check needs: the "test_flight" switch and the app's version text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/document.h"

namespace quorrel {

struct CloudDataValidation {
  std::int32_t bundle_code = 0;
  float global_version_code = 0;
  bool isShowAds = false;
  std::string bannerAd_ID;
  std::string interAd_ID;
  std::string rewardAd_ID;
  std::string appOpen_ID;
  bool test_flight = false;
};

// Field by field, each document field feeding the member of the same name: numbers as numbers,
// texts by their text form, switches from booleans or the texts "true"/"false".
CloudDataValidation ReadCloudDataValidation(const DocumentSnapshot& document);

// "true" or "false" in any letter case (a stored boolean reads as "True"/"False"); anything else
// is not a boolean.
std::optional<bool> ParseBooleanText(std::string_view text);

// A plain decimal number ("1", "1.5", "1.10" = 1.1) as a 32-bit float; anything else (a
// three-part version "1.2.3", signs, letters, empty text) is not one.
std::optional<float> ParsePlainDecimal(std::string_view text);

}  // namespace quorrel
