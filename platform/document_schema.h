#pragma once
// What a document store holds for the program that uses it: its collections, what the roles of
// a shared server may do with each, and the ordered queries (QueryTop) an index must serve. The
// store's engines name no collection of their own; the PostgreSQL engine makes its row-level
// policies and expression indexes from the schema it is given. The embedded engines take none:
// they have no roles, and SQLite's one index serves every field. A device's view of them under a
// schema, for tests, is platform/null/device_document_engine.h.
//
//   DocumentSchema schema;
//   schema.collections = {{"notes", kReadAccess, kNoAccess}, {"inbox", kWriteAccess, kReadAccess}};
//   schema.orderedIndexes = {{"notes", "score"}};

#include <string>
#include <vector>

#include "platform/result.h"

namespace quorrel {

struct CollectionAccess {
  bool read = false;
  bool write = false;  // insert and update; only the store's owner removes documents
};

inline constexpr CollectionAccess kNoAccess{false, false};
inline constexpr CollectionAccess kReadAccess{true, false};
inline constexpr CollectionAccess kWriteAccess{false, true};
inline constexpr CollectionAccess kReadWriteAccess{true, true};

struct CollectionSchema {
  std::string name;
  CollectionAccess device;   // every role but the owner: the game's, on a shared server
  CollectionAccess service;  // the game service's role, besides what a device may do
};

// QueryTop(collection, field) is served by an index. On a shared server it is an expression
// index on the field, which the collection leads, so it serves the field in every collection.
struct OrderedIndex {
  std::string collection;
  std::string field;
};

struct DocumentSchema {
  std::vector<CollectionSchema> collections;
  std::vector<OrderedIndex> orderedIndexes;

  // The collections whose `access` (CollectionSchema::device or ::service) allows `what`
  // (CollectionAccess::read or ::write), in the schema's order.
  std::vector<std::string> Allowing(CollectionAccess CollectionSchema::*access,
                                    bool CollectionAccess::*what) const;
};

// Success when the schema can be used: every collection and indexed field a plain name (ASCII
// letters, digits and _, as they go into a server's definitions), no collection named twice, and
// each index on a collection of the schema.
Result<void> CheckDocumentSchema(const DocumentSchema& schema);

}  // namespace quorrel
