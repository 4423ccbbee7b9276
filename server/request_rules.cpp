/*
 * Turns raw request bodies into typed fields and events, or into an error whose code is the HTTP
 * status to answer. CheckUserBody and CheckEventBatch both start with ReadBodyObject, which
 * settles size, syntax and repeated members, and then walk the members with their own rules. The
 * first broken rule ends the check, so a caller gets either a complete result or one refusal,
 * never part of a body. The helpers that give an error without a status are wrapped in a 422 by
 * their callers.
 */
#include "server/request_rules.h"

#include <set>

#include "platform/format.h"
#include "platform/json.h"
#include "store_schema/user_name.h"

namespace quorrel::server {

namespace {

// A refusal with its HTTP status.
Error Refuse(int status, std::string error) {
  return Error{std::move(error), status};
}

// Members of a JSON object, refusing a name given twice.
Result<void> CheckNoRepeatedMember(const JsonNode& object) {
  std::set<std::string_view> seen;
  for (const auto& [name, value] : object.Members())
    if (!seen.insert(name).second) return Error{"the member \"" + name + "\" is given twice"};
  return {};
}

// The body as a JSON object that gives each member once, or the refusal: 413 past `maxBytes`
// (`what` names the body), 400 for text that is no JSON, 422 for any other value.
Result<JsonNode> ReadBodyObject(std::string_view body, std::size_t maxBytes, const char* what) {
  // Size comes first, so a body over its cap is refused without being parsed.
  if (body.size() > maxBytes)
    return Refuse(413, Format("{0} is at most {1} bytes", what, maxBytes));
  Result<JsonNode> parsed = ParseJson(body);
  if (!parsed.ok()) return Refuse(400, "the body is not JSON: " + parsed.error());
  if (!parsed.value().IsObject()) return Refuse(422, "the body must be a JSON object");
  if (Result<void> once = CheckNoRepeatedMember(parsed.value()); !once)
    return Refuse(422, once.error());
  return parsed;
}

}  // namespace

// Counts code points, not bytes: a name of three two-byte letters counts as 3. The characters are
// checked on the way, so a forbidden one is reported even when the name is also too long.
Result<void> CheckUserName(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size();) {
    // Valid UTF-8: the JSON parser has checked it.
    if (const char32_t c = NextCodePoint(name, i); IsControlCharacter(c) || IsDirectionCharacter(c))
      return Error{"userName holds a control or bidirectional-override character"};
    ++characters;
  }
  if (characters == 0) return Error{"userName is empty"};
  if (characters > kMaxUserNameCharacters)
    return Error{Format("userName is longer than {0} characters", kMaxUserNameCharacters)};
  return {};
}

// Both kinds share the member checks and differ only in how many fields must be there at the end.
Result<DocumentFields> CheckUserBody(std::string_view body, UserBodyKind kind,
                                     std::int64_t maxStars) {
  const Result<JsonNode> read = ReadBodyObject(body, kMaxUserBodyBytes, "a user document");
  // The code is passed on with the text, so a 413 or 400 from ReadBodyObject keeps its status.
  if (!read) return Error{read.error(), read.errorCode()};
  const JsonNode& root = read.value();
  DocumentFields fields;
  for (const auto& [name, value] : root.Members()) {
    if (name == kUserNameField) {
      if (!value.IsString()) return Refuse(422, "userName must be text");
      if (Result<void> named = CheckUserName(value.AsText()); !named)
        return Refuse(422, named.error());
      fields[kUserNameField] = DocumentValue::Text(value.AsText());
    } else if (name == kTotalStarsField) {
      if (!value.IsInteger()) return Refuse(422, "totalStars must be a whole number");
      // The text comparison also refuses other spellings of an accepted number: -0 reads as 0 but
      // is not the text "0".
      const std::int64_t stars = value.AsLong();
      // AsLong clamps: a value written past the 64-bit range is out of range too.
      if (stars < 0 || stars > maxStars || value.AsText() != std::to_string(stars))
        return Refuse(422, Format("totalStars must lie from 0 to {0}", maxStars));
      fields[kTotalStarsField] = DocumentValue::Integer(stars);
    } else {
      return Refuse(422, "unknown member \"" + name + "\"");
    }
  }
  // Unknown and repeated members are refused by now, so two fields can only be userName and
  // totalStars. For a part, one field is enough and only an empty object is left to refuse.
  if (kind == UserBodyKind::Whole && fields.size() != 2)
    return Refuse(422, "a whole user document has userName and totalStars");
  if (fields.empty()) return Refuse(422, "the body changes nothing");
  return fields;
}

// Takes a batch whole or not at all: one bad event refuses the others with it. The events come
// back in the order sent, with the id moved out of the fields into Event::id.
Result<std::vector<Event>> CheckEventBatch(std::string_view body) {
  using Batch = std::vector<Event>;
  const Result<JsonNode> read = ReadBodyObject(body, kMaxEventBatchBytes, "an event batch");
  if (!read) return Error{read.error(), read.errorCode()};
  const JsonNode& root = read.value();
  for (const auto& [name, value] : root.Members())
    if (name != "events") return Refuse(422, "unknown member \"" + name + "\"");
  const JsonNode& events = root["events"];
  if (!events.IsArray()) return Refuse(422, "events must be an array");
  if (events.Count() == 0 || events.Count() > kMaxEventsPerBatch)
    return Refuse(422, Format("a batch holds 1 to {0} events", kMaxEventsPerBatch));
  Batch batch;
  std::set<std::string> ids;
  for (const JsonNode& event : events.Elements()) {
    const std::size_t number = batch.size() + 1;
    if (!event.IsObject()) return Refuse(422, Format("event {0} is not an object", number));
    // Measured on the event written out again as JSON, not on its bytes in the body, so the
    // spacing the client used is not what counts.
    if (event.ToJson().size() > kMaxEventBytes)
      return Refuse(413, Format("event {0} is larger than {1} bytes", number, kMaxEventBytes));
    if (Result<void> once = CheckNoRepeatedMember(event); !once)
      return Refuse(422, Format("event {0}: ", number) + once.error());
    Event taken;
    for (const auto& [name, value] : event.Members()) {
      if (name.empty() || name.size() > kMaxEventFieldNameBytes)
        return Refuse(422, Format("event {0} has a member name of 1 to {1} bytes", number,
                                  kMaxEventFieldNameBytes));
      for (unsigned char c : name)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9')))
          return Refuse(422, Format("event {0}: member names are letters, digits and _", number));
      // Refused, not dropped: a client cannot name the device an event belongs to, and learns that
      // it tried.
      if (name == "device_id")
        return Refuse(422, Format("event {0}: device_id is set by the service", number));
      if (name == "id") {
        if (!value.IsString() || value.AsText().empty() || value.AsText().size() > kMaxEventIdBytes)
          return Refuse(
              422, Format("event {0}: id is text of 1 to {1} bytes", number, kMaxEventIdBytes));
        taken.id = value.AsText();
        // The id skips the field assignments below, which keeps it out of `fields`.
        continue;
      }
      if (value.IsString()) {
        taken.fields[name] = DocumentValue::Text(value.AsText());
      } else if (value.IsInteger()) {
        // Whole numbers are tested before numbers in general, so they are stored as integers and
        // not as floats.
        taken.fields[name] = DocumentValue::Integer(value.AsLong());
      } else if (value.IsNumber()) {
        taken.fields[name] = DocumentValue::Float(value.AsDouble());
      } else if (value.IsBool()) {
        taken.fields[name] = DocumentValue::Boolean(value.AsBool());
      } else {
        return Refuse(422,
                      Format("event {0}: {1} must be text, a number or a boolean", number, name));
      }
    }
    // Members may come in any order, so whether id and name are present can only be told after the
    // loop. An empty id was refused above, so an empty one here means that none was given.
    if (taken.id.empty()) return Refuse(422, Format("event {0} has no id", number));
    const auto name = taken.fields.find("name");
    if (name == taken.fields.end() || name->second.kind() != DocumentValue::Kind::Text ||
        name->second.text().empty() || name->second.text().size() > 64)
      return Refuse(422, Format("event {0}: name is text of 1 to 64 bytes", number));
    // The last check is the document store's own rules for fields, run here so that a breach is
    // answered as a 422 for this event.
    if (const Result<void> storable = CheckDocumentFields(taken.fields); !storable)
      return Refuse(422, Format("event {0}: ", number) + storable.error());
    // The first event with an id wins, even if a later one has other fields. The later one has
    // passed the checks above by then, so a malformed repeat still refuses the batch.
    if (!ids.insert(taken.id).second) continue;  // the same event twice in a batch: once
    batch.push_back(std::move(taken));
  }
  return batch;
}

}  // namespace quorrel::server
