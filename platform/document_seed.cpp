/*
 * Converts between JSON and document fields in both directions. A seed is parsed, walked
 * collection by collection and id by id, and each body goes through the same field conversion that
 * serves a single object. The first error ends the work, so a caller gets either the whole list or
 * no documents. Writing keeps integers and finite floats distinguishable by the presence of a
 * fraction, which the reading side relies on.
 */
#include "platform/document_seed.h"

#include <charconv>

#include "platform/format.h"

namespace quorrel {

namespace {

// Shortest round-trip digits in fixed notation, with a fraction always present.
std::string PlainFloatText(double value) {
  char buffer[512];  // fixed notation of any finite double fits
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0.0";
  std::string text(buffer, result.ptr);
  // Fixed notation gives "2" for 2.0, which would read back as a whole number; this makes it
  // "2.0".
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

Result<DocumentValue> ValueFromJson(const std::string& name, const JsonNode& node) {
  switch (node.type()) {
    case JsonNode::Type::Null:
      return DocumentValue::Null();
    case JsonNode::Type::Bool:
      return DocumentValue::Boolean(node.AsBool());
    case JsonNode::Type::String:
      return DocumentValue::Text(node.AsText());
    case JsonNode::Type::Number:
      if (node.IsInteger()) {
        // Whole numbers past the 64-bit range are refused rather than silently clamped.
        const std::string digits = node.AsText();
        std::int64_t value = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Both tests are needed: ec catches overflow, as with 9223372036854775808, one past the
        // largest int64, while ptr makes sure that the number was consumed to its last character.
        if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size())
          return Error{Format("field \"{0}\": whole number outside the 64-bit range", name)};
        return DocumentValue::Integer(value);
      }
      return DocumentValue::Float(node.AsDouble());
    default:
      return Error{
          Format("field \"{0}\": arrays and objects cannot be stored as field values", name)};
  }
}

}  // namespace

Result<DocumentFields> DocumentFieldsFromJson(const JsonNode& object) {
  if (!object.IsObject()) return Error{"a document must be a JSON object"};
  DocumentFields fields;
  for (const auto& [name, node] : object.Members()) {
    // Tested before inserting because emplace leaves an existing entry alone, so a repeated name
    // would otherwise lose its second value without an error.
    if (fields.count(name) != 0) return Error{Format("field \"{0}\" is given twice", name)};
    Result<DocumentValue> value = ValueFromJson(name, node);
    if (!value.ok()) return Error{value.error()};
    fields.emplace(name, std::move(value.value()));
  }
  // Checks the finished map as a whole, after each value has been converted.
  QUORREL_TRY(CheckDocumentFields(fields));
  return fields;
}

std::string DocumentFieldsToJson(const DocumentFields& fields) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : fields) {
    // The comma goes before each field except the first, so an empty map gives "{}" and no comma
    // trails.
    if (!first) out += ',';
    first = false;
    // Names go through JsonNode just as text values do, so both get the same JSON quoting.
    out += JsonNode::MakeString(name).ToJson();
    out += ':';
    switch (value.kind()) {
      case DocumentValue::Kind::Null:
        out += "null";
        break;
      case DocumentValue::Kind::Text:
        out += JsonNode::MakeString(value.text()).ToJson();
        break;
      case DocumentValue::Kind::Integer:
        out += std::to_string(value.integer());
        break;
      case DocumentValue::Kind::Float:
        out += PlainFloatText(value.floating());
        break;
      case DocumentValue::Kind::Boolean:
        out += value.boolean() ? "true" : "false";
        break;
    }
  }
  out += '}';
  return out;
}

Result<std::vector<SeedDocument>> ParseDocumentSeed(std::string_view jsonText) {
  const Result<JsonNode> parsed = ParseJson(jsonText);
  if (!parsed.ok()) return Error{parsed.error()};
  const JsonNode& collections = parsed.value()["collections"];
  if (!collections.IsObject()) return Error{"\"collections\" must be an object"};
  std::vector<SeedDocument> documents;
  for (const auto& [collection, byId] : collections.Members()) {
    if (!byId.IsObject())
      return Error{Format("collection \"{0}\" must be an object of documents", collection)};
    for (const auto& [id, body] : byId.Members()) {
      QUORREL_TRY(CheckDocumentPath(collection, id));
      // Only the pair must be unique: notes/a and inbox/a can stand together. The scan covers all
      // documents accepted so far, so its cost grows with the square of the seed's size.
      for (const SeedDocument& earlier : documents)
        if (earlier.collection == collection && earlier.id == id)
          return Error{Format("{0}/{1} is given twice", collection, id)};
      Result<DocumentFields> fields = DocumentFieldsFromJson(body);
      // Puts the document's path before the field error, giving for example: notes/a: field
      // "score" is given twice.
      if (!fields.ok()) return Error{Format("{0}/{1}: {2}", collection, id, fields.error())};
      documents.push_back({collection, id, std::move(fields.value())});
    }
  }
  return documents;
}

}  // namespace quorrel
