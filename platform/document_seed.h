#pragma once
// Documents given as JSON, for seeding a new store and for the operator tool:
//
//   {"collections": {"settings": {"main": {"enabled": false, "version": 1}},
//                    "notes": {"note_1": {"title": "...", "link": "..."}}}}
//
// JSON strings become text, numbers written without fraction or exponent whole numbers, other
// numbers floats, true/false booleans, null null. Arrays and objects as field values are refused.

#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct SeedDocument {
  std::string collection;
  std::string id;
  DocumentFields fields;
  bool operator==(const SeedDocument&) const = default;
};

// The whole seed file; every name and field is checked as a store would check it.
Result<std::vector<SeedDocument>> ParseDocumentSeed(std::string_view jsonText);
// One JSON object as a document's fields.
Result<DocumentFields> DocumentFieldsFromJson(const JsonNode& object);
// JSON text of one document's fields; floats always keep a fraction ("2.0") so they read back
// as floats, and are written in plain decimal notation (no exponent).
std::string DocumentFieldsToJson(const DocumentFields& fields);

}  // namespace quorrel
