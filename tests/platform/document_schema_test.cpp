// The schema check, which stands between the schema's names and a server's SQL text.
#include "platform/document_schema.h"

#include <gtest/gtest.h>

#include "tests/common/test_schema.h"

namespace quorrel {
namespace {

TEST(DocumentSchema, RefusesNamesThatAreNotPlainOrNotUnique) {
  struct Case {
    const char* what;
    DocumentSchema schema;
    const char* error;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"the tests' schema", testing::TestDocumentSchema(), ""},
      {"no collection at all", {}, ""},
      {"an empty name",
       {.collections = {{"", kNoAccess, kNoAccess}}, .orderedIndexes = {}},
       "the collection name \"\" is not a plain"},
      {"a quote",
       {.collections = {{"a'b", kNoAccess, kNoAccess}}, .orderedIndexes = {}},
       "the collection name \"a'b\" is not a plain"},
      {"a space",
       {.collections = {{"a b", kNoAccess, kNoAccess}}, .orderedIndexes = {}},
       "the collection name \"a b\" is not a plain"},
      {"a name past 63 bytes",
       {.collections = {{std::string(64, 'a'), kNoAccess, kNoAccess}}, .orderedIndexes = {}},
       "is not a plain name"},
      {"a collection twice",
       {.collections = {{"a", kReadAccess, kNoAccess}, {"a", kNoAccess, kNoAccess}},
        .orderedIndexes = {}},
       "the collection \"a\" is named twice"},
      {"an index on no collection",
       {.collections = {{"a", kNoAccess, kNoAccess}}, .orderedIndexes = {{"b", "n"}}},
       "the index on \"n\" is on \"b\", which is not a collection"},
      {"an indexed field with a quote",
       {.collections = {{"a", kNoAccess, kNoAccess}}, .orderedIndexes = {{"a", "n') --"}}},
       "the indexed field \"n') --\" is not a plain name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<void> checked = CheckDocumentSchema(c.schema);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(checked.ok()) << checked.error();
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_NE(checked.error().find(c.error), std::string::npos) << checked.error();
    }
  }
}

TEST(DocumentSchema, ListsTheCollectionsEachRoleMayReadOrWriteInOrder) {
  const DocumentSchema schema = testing::TestDocumentSchema();
  using Names = std::vector<std::string>;
  EXPECT_EQ(schema.Allowing(&CollectionSchema::device, &CollectionAccess::read),
            (Names{"notes", "scores"}));
  EXPECT_EQ(schema.Allowing(&CollectionSchema::device, &CollectionAccess::write),
            (Names{"scores", "inbox"}));
  EXPECT_EQ(schema.Allowing(&CollectionSchema::service, &CollectionAccess::read),
            (Names{"inbox", "keys"}));
  EXPECT_EQ(schema.Allowing(&CollectionSchema::service, &CollectionAccess::write), (Names{"keys"}));
}

}  // namespace
}  // namespace quorrel
