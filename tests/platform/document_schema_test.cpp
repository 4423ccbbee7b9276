// The schema check, which stands between the schema's names and a server's SQL text.
#include "platform/document_schema.h"

#include <gtest/gtest.h>

#include "tests/common/test_schema.h"

namespace quorrel {
namespace {

TEST(DocumentSchema, AcceptsPlainUniqueNamesAndIndexesOnItsOwnCollections) {
  // The second schema is empty, so this also pins that a schema with no collections and no indexes
  // passes.
  for (const DocumentSchema& schema : {testing::TestDocumentSchema(), DocumentSchema{}}) {
    const Result<void> checked = CheckDocumentSchema(schema);
    EXPECT_TRUE(checked.ok()) << checked.error();
  }
}

TEST(DocumentSchema, RefusesNamesThatAreNotPlainOrNotUnique) {
  // The name under test is the only collection and there are no indexes, so nothing else in the
  // schema can cause the refusal.
  const auto named = [](std::string name) {
    return DocumentSchema{.collections = {{std::move(name), kReadAccess, kNoAccess}},
                          .orderedIndexes = {}};
  };
  // The only collection is always "a". Passing "b" therefore names an undeclared collection, while
  // passing "a" gets past that check and leaves the field name to be refused.
  const auto indexed = [](const char* collection, const char* field) {
    return DocumentSchema{.collections = {{"a", kNoAccess, kNoAccess}},
                          .orderedIndexes = {{collection, field}}};
  };
  // The 64-letter name has only plain letters, so its length alone gets it refused; PostgreSQL by
  // default keeps 63 bytes of an identifier.
  const std::vector<std::pair<DocumentSchema, std::string>> refused = {
      {named(""), "the collection name \"\" is not a plain name"},
      {named("a'b"), "the collection name \"a'b\" is not a plain name"},
      {named("a b"), "the collection name \"a b\" is not a plain name"},
      {named(std::string(64, 'a')), "the collection name \"" + std::string(64, 'a') + "\" is not"},
      {{.collections = {{"a", kReadAccess, kNoAccess}, {"a", kNoAccess, kNoAccess}},
        .orderedIndexes = {}},
       "the collection \"a\" is named twice"},
      {indexed("b", "n"), "the index on \"n\" is on \"b\", which is not a collection"},
      {indexed("a", "n') --"), "the indexed field \"n') --\" is not a plain name"},
  };
  for (const auto& [schema, error] : refused) {
    const Result<void> checked = CheckDocumentSchema(schema);
    ASSERT_FALSE(checked.ok()) << error;
    // A substring match, which is why the expected text for the 64-letter name can stop at "is
    // not".
    EXPECT_NE(checked.error().find(error), std::string::npos) << checked.error();
  }
}

TEST(DocumentSchema, ListsTheCollectionsEachRoleMayReadOrWriteInOrder) {
  // The two member pointers pick the role and then the right. The expected lists are not
  // alphabetical ("scores" comes before "inbox"), so sorting the result by name would fail here.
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
