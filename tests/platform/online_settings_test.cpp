/*
 * Checks how an "online" settings node becomes an OnlineSettings or an error, first from literal
 * JSON and then from content/game.json in the source tree. Each text goes through ParseJson and
 * the node it gives through ReadOnlineSettings, whose errors are compared in full.
 */
#include "platform/online_settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

TEST(OnlineSettings, DefaultsWhenAbsentValuesWhenGivenRefusalsOutOfRange) {
  // A default-built node is accepted, unlike the empty array among the refusals.
  const Result<OnlineSettings> none = ReadOnlineSettings(JsonNode());
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().documentStore, "");

  const Result<OnlineSettings> given =
      ReadOnlineSettings(ParseJson(R"({"document_store": "postgres://h/d"})").ValueOr({}));
  ASSERT_TRUE(given.ok()) << given.error();
  EXPECT_EQ(given.value().documentStore, "postgres://h/d");

  struct Case {
    const char* json;
    const char* error;
  };
  const std::vector<Case> refused = {
      {R"({"http": {"connect_timeout_ms": 2000}})",
       "online.http is not read: the web client's limits are the top-level \"http\""},
      {R"({"document_store": 5})", "online.document_store must be text"},
      {R"([])", "\"online\" must be an object"},
  };
  for (const Case& c : refused) {
    // A literal that failed to parse would become a default node here, which is accepted, so the
    // check below would fail instead of passing by accident.
    const Result<OnlineSettings> read = ReadOnlineSettings(ParseJson(c.json).ValueOr({}));
    ASSERT_FALSE(read.ok()) << c.json;
    EXPECT_EQ(read.error(), c.error);
  }
}

TEST(OnlineSettings, TheShippedGameJsonUsesTheEmbeddedStore) {
  const Result<std::string> text = files::ReadText(testing::SourceDir() + "/content/game.json");
  ASSERT_TRUE(text.ok()) << text.error();
  const Result<JsonNode> parsed = ParseJson(text.value());
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  ASSERT_TRUE(parsed.value().HasMember("online"));
  const Result<OnlineSettings> read = ReadOnlineSettings(parsed.value()["online"]);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().documentStore, "");
}

}  // namespace
}  // namespace quorrel
