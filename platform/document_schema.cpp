/*
 * Validates a document schema before use and picks out the collections that grant a role a given
 * access. The check stops at the first problem and returns its text.
 */
#include "platform/document_schema.h"

#include <algorithm>
#include <set>

#include "platform/format.h"

namespace quorrel {

namespace {

// Spelled-out ASCII ranges keep the answer independent of the locale. The length must be 1 to 63,
// and a leading digit passes.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.size() <= 63 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

std::vector<std::string> DocumentSchema::Allowing(CollectionAccess CollectionSchema::*access,
                                                  bool CollectionAccess::*what) const {
  std::vector<std::string> names;
  // Parses as (collection.*access).*what: first the role's access, then the flag in it. With the
  // header's example schema, service and read give {"inbox"}.
  for (const CollectionSchema& collection : collections)
    if (collection.*access.*what) names.push_back(collection.name);
  return names;
}

Result<void> CheckDocumentSchema(const DocumentSchema& schema) {
  std::set<std::string> names;
  for (const CollectionSchema& collection : schema.collections) {
    if (!IsPlainName(collection.name))
      return Error{Format("the collection name \"{0}\" is not a plain name (letters, digits, _)",
                          collection.name)};
    // insert reports false in .second when the name is already in the set.
    if (!names.insert(collection.name).second)
      return Error{Format("the collection \"{0}\" is named twice", collection.name)};
  }
  // Runs after the set is complete, so an index may name any collection, wherever it is listed.
  for (const OrderedIndex& index : schema.orderedIndexes) {
    if (names.count(index.collection) == 0)
      return Error{Format("the index on \"{0}\" is on \"{1}\", which is not a collection",
                          index.field, index.collection)};
    if (!IsPlainName(index.field))
      return Error{Format("the indexed field \"{0}\" is not a plain name (letters, digits, _)",
                          index.field)};
  }
  return Result<void>{};
}

}  // namespace quorrel
