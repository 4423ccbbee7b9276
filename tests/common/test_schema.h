#pragma once
// A small schema for the store engines' own tests, so they test the engine, not the game's list
// of collections: a device reads "notes", reads and writes "scores", only adds to "inbox"; the
// service besides reads "inbox" and keeps "keys"; "private" is the owner's; "scores" is ranked by
// "points" through an ordered index.

#include "platform/document_schema.h"

namespace quorrel::testing {

inline DocumentSchema TestDocumentSchema() {
  return {.collections = {{"notes", kReadAccess, kNoAccess},
                          {"scores", kReadWriteAccess, kNoAccess},
                          {"inbox", kWriteAccess, kReadAccess},
                          {"keys", kNoAccess, kReadWriteAccess},
                          {"private", kNoAccess, kNoAccess}},
          .orderedIndexes = {{"scores", "points"}}};
}

}  // namespace quorrel::testing
