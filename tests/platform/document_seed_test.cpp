// Documents given as JSON: the shipped seed and the operator tool's input.
#include "platform/document_seed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/http.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// A file that cannot be opened gives an empty string and no error, so a caller notices only
// through what it does with the text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DocumentSeed, TheShippedSeedHoldsTheConfigurationAndPromotionsWhosePicturesShip) {
  const std::string content = testing::SourceDir() + "/content/";
  const Result<std::vector<SeedDocument>> seed =
      ParseDocumentSeed(ReadText(content + "online/seed.json"));
  ASSERT_TRUE(seed.ok()) << seed.error();
  // The checks in the loop run only for documents that are found. The count and the flag keep the
  // test from passing on a seed that lacks them.
  int promotions = 0;
  bool configuration = false;
  for (const SeedDocument& document : seed.value()) {
    if (document.collection == "remote_data" && document.id == "android_data") {
      configuration = true;
      EXPECT_EQ(document.fields.at("test_flight"), DocumentValue::Boolean(false));
      EXPECT_EQ(document.fields.at("bundle_code").kind(), DocumentValue::Kind::Integer);
      // The kind follows how the number is spelled in the seed, so this value needs a fraction or
      // an exponent there even when it is whole.
      EXPECT_EQ(document.fields.at("global_version_code").kind(), DocumentValue::Kind::Float);
    }
    if (document.collection != "native_ads_data") continue;
    ++promotions;
    SCOPED_TRACE(document.id);
    const Result<PictureAddress> picture =
        ParsePictureAddress(document.fields.at("img_url").text());
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture.value().kind, PictureAddress::Kind::ContentFile);
    // The location is relative to the content folder, so renaming or removing a picture without
    // changing the seed fails here.
    EXPECT_TRUE(std::filesystem::is_regular_file(content + picture.value().location));
    EXPECT_EQ(CheckWebAddress(document.fields.at("app_url").text()).error(), "");
  }
  EXPECT_TRUE(configuration);
  // Adding or removing a promotion in the seed means changing this number too.
  EXPECT_EQ(promotions, 3);
}

TEST(DocumentSeed, JsonValuesBecomeFieldsOfTheirKindAndOthersAreRefused) {
  // 2.0 and 1e3 are whole but become Float, because a fraction or an exponent in the spelling
  // decides the kind; only the bare 12 becomes Integer.
  const Result<std::vector<SeedDocument>> seed = ParseDocumentSeed(
      R"({"collections": {"c": {"d": {"t": "x", "i": 12, "f": 1.5, "g": 2.0, "e": 1e3,
                                       "b": true, "n": null}}}})");
  ASSERT_TRUE(seed.ok()) << seed.error();
  ASSERT_EQ(seed.value().size(), 1u);
  EXPECT_EQ(seed.value()[0].fields, (DocumentFields{{"t", DocumentValue::Text("x")},
                                                    {"i", DocumentValue::Integer(12)},
                                                    {"f", DocumentValue::Float(1.5)},
                                                    {"g", DocumentValue::Float(2.0)},
                                                    {"e", DocumentValue::Float(1000.0)},
                                                    {"b", DocumentValue::Boolean(true)},
                                                    {"n", DocumentValue::Null()}}));

  struct Case {
    const char* json;
    const char* error;
  };
  // 18446744073709551615 is 2^64 - 1: it fits an unsigned 64-bit integer but is beyond the signed
  // maximum of 9223372036854775807. Repeated fields and documents are errors, so neither value
  // silently wins.
  const std::vector<Case> refused = {
      {R"({"collections": {"c": {"d": {"a": [1]}}}})",
       "c/d: field \"a\": arrays and objects cannot be stored as field values"},
      {R"({"collections": {"c": {"d": {"a": 18446744073709551615}}}})",
       "c/d: field \"a\": whole number outside the 64-bit range"},
      {R"({"collections": {"c": {"d": {"a": 1, "a": 2}}}})", "c/d: field \"a\" is given twice"},
      {R"({"collections": {"c": {"d": {}, "d": {}}}})", "c/d is given twice"},
      {R"({"collections": {"": {"d": {}}}})", "collection name is empty"},
      {R"({"collections": {"c": {"d": 5}}})", "c/d: a document must be a JSON object"},
      {R"({"collections": []})", "\"collections\" must be an object"},
      {R"({"collections": {"c": []}})", "collection \"c\" must be an object of documents"},
  };
  for (const Case& c : refused) {
    const Result<std::vector<SeedDocument>> parsed = ParseDocumentSeed(c.json);
    ASSERT_FALSE(parsed.ok()) << c.json;
    EXPECT_EQ(parsed.error(), c.error) << c.json;
  }
}

TEST(DocumentSeed, FieldsWrittenAsJsonReadBackWithTheirKinds) {
  // Each value is one that could come back changed: 3.0 would return as Integer if written as 3,
  // and the quote, backslash and newline all need escaping in JSON.
  const DocumentFields fields = {{"f", DocumentValue::Float(1e300)},
                                 {"g", DocumentValue::Float(3.0)},
                                 {"s", DocumentValue::Text("a\"b\\c\n")},
                                 {"i", DocumentValue::Integer(-7)}};
  const std::string json = DocumentFieldsToJson(fields);
  // This works because no field name or text above contains the letter e, so one could come only
  // from an exponent such as 1e300. Adding a Boolean field would break it, as both true and false
  // contain that letter.
  EXPECT_EQ(json.find('e'), std::string::npos) << json;  // plain decimals only
  // The parser takes whole seeds, so the fields are wrapped as document "d" of collection "c".
  const Result<std::vector<SeedDocument>> back =
      ParseDocumentSeed("{\"collections\": {\"c\": {\"d\": " + json + "}}}");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value()[0].fields, fields);
}

}  // namespace
}  // namespace quorrel
