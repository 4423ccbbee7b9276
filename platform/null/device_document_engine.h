#pragma once
// A store engine as a device sees it on a shared server: a role granted the game's share
// (SELECT, INSERT, UPDATE) under the row policies the PostgreSQL engine makes from `schema`.
// The embedded engines have no roles, so the game's tests put this view between the game and
// the engine they pick: a game that reads or writes past its share fails there as it would on a
// shared server, not only in production.
//
// What the view answers, as the server does (the PostgreSQL role tests compare the two):
// - Read, ReadAll, QueryTop of a collection a device may not read find nothing.
// - Write to a collection a device may not write is an error ("cannot write document ID in
//   collection C: not allowed"), and so is replacing a document it may write but not read.
// - Update finds only documents it may both read and write ("no document ID in collection C").
// - Delete and Migrate are errors: they are the owner's.

#include <memory>

#include "platform/document_engine.h"
#include "platform/document_schema.h"

namespace quorrel {

// `owner` must outlive the view; what the view lets through changes it.
std::unique_ptr<DocumentEngine> MakeDeviceDocumentEngine(DocumentEngine& owner,
                                                         DocumentSchema schema);

}  // namespace quorrel
