// The readings of the remote configuration, the cloud settings and the leaderboard's names.

#include <gtest/gtest.h>

#include "online/cloud_data_manager.h"
#include "online/cloud_data_validation.h"
#include "online/online_scene.h"
#include "platform/json.h"

namespace quorrel {
namespace {

// Booleans are the words true and false in the capitalisations listed; "1" and a trailing space
// are refused, so the text is not trimmed. A decimal needs digits on both sides of its point if it
// has one, and takes no sign, exponent, comma or second point.
TEST(RemoteConfigReading, BooleansAndPlainDecimals) {
  const std::pair<const char*, std::optional<bool>> booleans[] = {
      {"true", true},        {"True", true},      {"FALSE", false},   {"false", false},
      {"yes", std::nullopt}, {"1", std::nullopt}, {"", std::nullopt}, {"true ", std::nullopt}};
  for (const auto& [text, expected] : booleans) EXPECT_EQ(ParseBooleanText(text), expected) << text;

  const std::pair<const char*, std::optional<float>> numbers[] = {
      {"1.5", 1.5f},        {"1.10", 1.1f},          {"2", 2.0f},
      {"0.1", 0.1f},        {"1.2.3", std::nullopt}, {"v1.5", std::nullopt},
      {"-1", std::nullopt}, {"1.", std::nullopt},    {".5", std::nullopt},
      {"", std::nullopt},   {"1e3", std::nullopt},   {"1,5", std::nullopt}};
  // The floats are compared exactly, so "1.10" must read as the very value of 1.1f.
  for (const auto& [text, expected] : numbers) EXPECT_EQ(ParsePlainDecimal(text), expected) << text;
}

TEST(RemoteConfigReading, TheDocumentFeedsTheRecordFieldByField) {
  DocumentSnapshot doc;
  doc.exists = true;
  // The stored kinds differ on purpose from the record's: the text "True" must become a boolean
  // and the integer 12 the text "12". The rewardAd_ID field is left out and must read as empty
  // text.
  doc.fields = {{"bundle_code", DocumentValue::Integer(7)},
                {"global_version_code", DocumentValue::Float(1.6)},
                {"isShowAds", DocumentValue::Text("True")},
                {"bannerAd_ID", DocumentValue::Text("b")},
                {"interAd_ID", DocumentValue::Integer(12)},
                {"test_flight", DocumentValue::Boolean(false)}};
  const CloudDataValidation data = ReadCloudDataValidation(doc);
  EXPECT_EQ(data.bundle_code, 7);
  EXPECT_FLOAT_EQ(data.global_version_code, 1.6f);
  EXPECT_TRUE(data.isShowAds);
  EXPECT_EQ(data.bannerAd_ID, "b");
  EXPECT_EQ(data.interAd_ID, "12");
  EXPECT_EQ(data.rewardAd_ID, "");
  EXPECT_FALSE(data.test_flight);
}

// Control characters, direction marks and bytes that are not valid UTF-8 are removed, and spaces
// at the ends are trimmed, though a no-break space at the end stays. A name with nothing left
// becomes "Guest". The limit is 20 characters, not bytes: 20 letters pass whole, while 21 two-byte
// letters are cut to 20, which is 40 bytes, plus an ellipsis.
TEST(LeaderboardNames, AreCleanedForShowing) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ada", "Ada"},
      {"", "Guest"},
      {"   ", "Guest"},
      {"\x01\x02\x7f", "Guest"},
      {"  Bo  ", "Bo"},
      {"line\nbreak\ttab", "linebreaktab"},
      {"\xE2\x80\xAEreversed", "reversed"},
      {"marked\xE2\x80\x8F\xD8\x9C\xE2\x80\x8E", "marked"},
      {"C1\xC2\x85\xC2\x9F here\xC2\xA0", "C1 here\xC2\xA0"},
      {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
      {"bad\xFF\xC3utf8", "badutf8"},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrst\xE2\x80\xA6"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xE2\x80\xA6"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(CleanLeaderboardName(name), shown) << name;
}

TEST(CloudSettingsReading, TakesAWholeBundleCodeOnly) {
  // Without a cloud section the bundle code falls back to 1.
  EXPECT_EQ(ReadCloudSettings(ParseJson("{}").ValueOr({})).value().bundleCode, 1);
  EXPECT_EQ(ReadCloudSettings(ParseJson(R"({"cloud": {"bundle_code": 12}})").ValueOr({}))
                .value()
                .bundleCode,
            12);
  // A fraction, a number in quotes, a negative number and one beyond 32 bits must each give an
  // error instead of the fallback of 1.
  for (const char* bad :
       {R"({"cloud": {"bundle_code": 1.5}})", R"({"cloud": {"bundle_code": "2"}})",
        R"({"cloud": {"bundle_code": -1}})", R"({"cloud": {"bundle_code": 99999999999}})"}) {
    EXPECT_FALSE(ReadCloudSettings(ParseJson(bad).ValueOr({})).ok()) << bad;
  }
}

}  // namespace
}  // namespace quorrel
