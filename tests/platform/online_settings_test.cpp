#include "platform/online_settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

TEST(OnlineSettings, DefaultsWhenAbsentValuesWhenGivenRefusalsOutOfRange) {
  const Result<OnlineSettings> none = ReadOnlineSettings(JsonNode());
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().documentStore, "");
  EXPECT_EQ(none.value().http.connectTimeoutMilliseconds, 5000);
  EXPECT_EQ(none.value().http.maxBodyBytes, 4u * 1024 * 1024);

  const Result<OnlineSettings> given = ReadOnlineSettings(
      ParseJson(R"({"document_store": "postgres://h/d", "http": {"connect_timeout_ms": 2000,
                   "total_timeout_ms": 8000, "max_body_bytes": 65536}})")
          .root);
  ASSERT_TRUE(given.ok()) << given.error();
  EXPECT_EQ(given.value().documentStore, "postgres://h/d");
  EXPECT_EQ(given.value().http.connectTimeoutMilliseconds, 2000);
  EXPECT_EQ(given.value().http.totalTimeoutMilliseconds, 8000);
  EXPECT_EQ(given.value().http.maxBodyBytes, 65536u);

  struct Case {
    const char* json;
    const char* error;
  };
  const std::vector<Case> refused = {
      {R"({"http": {"connect_timeout_ms": 0}})",
       "online.http.connect_timeout_ms must be a whole number from 100 to 60000"},
      {R"({"http": {"total_timeout_ms": 1.5}})",
       "online.http.total_timeout_ms must be a whole number from 100 to 60000"},
      {R"({"http": {"max_body_bytes": 99999999999}})",
       "online.http.max_body_bytes must be a whole number from 1024 to 67108864"},
      {R"({"http": {"max_body_bytes": "big"}})",
       "online.http.max_body_bytes must be a whole number from 1024 to 67108864"},
      {R"({"document_store": 5})", "online.document_store must be text"},
      {R"([])", "\"online\" must be an object"},
  };
  for (const Case& c : refused) {
    const Result<OnlineSettings> read = ReadOnlineSettings(ParseJson(c.json).root);
    ASSERT_FALSE(read.ok()) << c.json;
    EXPECT_EQ(read.error(), c.error);
  }
}

TEST(OnlineSettings, TheShippedGameJsonUsesTheEmbeddedStore) {
  const std::optional<std::string> text =
      files::ReadText(testing::SourceDir() + "/content/game.json");
  ASSERT_TRUE(text.has_value());
  const JsonParseResult parsed = ParseJson(*text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_TRUE(parsed.root.HasMember("online"));
  const Result<OnlineSettings> read = ReadOnlineSettings(parsed.root["online"]);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().documentStore, "");
}

}  // namespace
}  // namespace quorrel
