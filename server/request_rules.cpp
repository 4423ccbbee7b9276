#include "server/request_rules.h"

#include <set>

#include "platform/format.h"
#include "platform/json.h"
#include "store_schema/user_name.h"

namespace quorrel::server {

namespace {

template <typename T>
Checked<T> Refuse(int status, std::string error) {
  Checked<T> refused;
  refused.problem = {status, std::move(error)};
  return refused;
}

template <typename T>
Checked<T> Accept(T value) {
  Checked<T> accepted;
  accepted.value = std::move(value);
  accepted.problem.status = 0;
  return accepted;
}

// Members of a JSON object, refusing a name given twice.
std::string CheckNoRepeatedMember(const JsonNode& object) {
  std::set<std::string_view> seen;
  for (const auto& [name, value] : object.Members())
    if (!seen.insert(name).second) return "the member \"" + name + "\" is given twice";
  return {};
}

}  // namespace

std::string CheckUserName(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size();) {
    // Valid UTF-8: the JSON parser has checked it.
    if (const char32_t c = NextCodePoint(name, i); IsControlCharacter(c) || IsDirectionCharacter(c))
      return "userName holds a control or bidirectional-override character";
    ++characters;
  }
  if (characters == 0) return "userName is empty";
  if (characters > kMaxUserNameCharacters)
    return Format("userName is longer than {0} characters", kMaxUserNameCharacters);
  return {};
}

Checked<DocumentFields> CheckUserBody(std::string_view body, UserBodyKind kind,
                                      std::int64_t maxStars) {
  if (body.size() > kMaxUserBodyBytes)
    return Refuse<DocumentFields>(
        413, Format("a user document is at most {0} bytes", kMaxUserBodyBytes));
  const Result<JsonNode> parsed = ParseJson(body);
  if (!parsed.ok()) return Refuse<DocumentFields>(400, "the body is not JSON: " + parsed.error());
  const JsonNode& root = parsed.value();
  if (!root.IsObject()) return Refuse<DocumentFields>(422, "the body must be a JSON object");
  if (std::string repeated = CheckNoRepeatedMember(root); !repeated.empty())
    return Refuse<DocumentFields>(422, repeated);
  DocumentFields fields;
  for (const auto& [name, value] : root.Members()) {
    if (name == kUserNameField) {
      if (!value.IsString()) return Refuse<DocumentFields>(422, "userName must be text");
      if (std::string why = CheckUserName(value.AsText()); !why.empty())
        return Refuse<DocumentFields>(422, why);
      fields[kUserNameField] = DocumentValue::Text(value.AsText());
    } else if (name == kTotalStarsField) {
      if (!value.IsInteger())
        return Refuse<DocumentFields>(422, "totalStars must be a whole number");
      const std::int64_t stars = value.AsLong();
      // AsLong clamps: a value written past the 64-bit range is out of range too.
      if (stars < 0 || stars > maxStars || value.AsText() != std::to_string(stars))
        return Refuse<DocumentFields>(422, Format("totalStars must lie from 0 to {0}", maxStars));
      fields[kTotalStarsField] = DocumentValue::Integer(stars);
    } else {
      return Refuse<DocumentFields>(422, "unknown member \"" + name + "\"");
    }
  }
  if (kind == UserBodyKind::Whole && fields.size() != 2)
    return Refuse<DocumentFields>(422, "a whole user document has userName and totalStars");
  if (fields.empty()) return Refuse<DocumentFields>(422, "the body changes nothing");
  return Accept(std::move(fields));
}

Checked<std::vector<Event>> CheckEventBatch(std::string_view body) {
  using Batch = std::vector<Event>;
  if (body.size() > kMaxEventBatchBytes)
    return Refuse<Batch>(413, Format("an event batch is at most {0} bytes", kMaxEventBatchBytes));
  const Result<JsonNode> parsed = ParseJson(body);
  if (!parsed.ok()) return Refuse<Batch>(400, "the body is not JSON: " + parsed.error());
  const JsonNode& root = parsed.value();
  if (!root.IsObject()) return Refuse<Batch>(422, "the body must be a JSON object");
  if (std::string repeated = CheckNoRepeatedMember(root); !repeated.empty())
    return Refuse<Batch>(422, repeated);
  for (const auto& [name, value] : root.Members())
    if (name != "events") return Refuse<Batch>(422, "unknown member \"" + name + "\"");
  const JsonNode& events = root["events"];
  if (!events.IsArray()) return Refuse<Batch>(422, "events must be an array");
  if (events.Count() == 0 || events.Count() > kMaxEventsPerBatch)
    return Refuse<Batch>(422, Format("a batch holds 1 to {0} events", kMaxEventsPerBatch));
  Batch batch;
  std::set<std::string> ids;
  for (const JsonNode& event : events.Elements()) {
    const std::size_t number = batch.size() + 1;
    if (!event.IsObject()) return Refuse<Batch>(422, Format("event {0} is not an object", number));
    if (event.ToJson().size() > kMaxEventBytes)
      return Refuse<Batch>(413,
                           Format("event {0} is larger than {1} bytes", number, kMaxEventBytes));
    if (std::string repeated = CheckNoRepeatedMember(event); !repeated.empty())
      return Refuse<Batch>(422, Format("event {0}: ", number) + repeated);
    Event taken;
    for (const auto& [name, value] : event.Members()) {
      if (name.empty() || name.size() > kMaxEventFieldNameBytes)
        return Refuse<Batch>(422, Format("event {0} has a member name of 1 to {1} bytes", number,
                                         kMaxEventFieldNameBytes));
      for (unsigned char c : name)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9')))
          return Refuse<Batch>(422,
                               Format("event {0}: member names are letters, digits and _", number));
      if (name == "device_id")
        return Refuse<Batch>(422, Format("event {0}: device_id is set by the service", number));
      if (name == "id") {
        if (!value.IsString() || value.AsText().empty() || value.AsText().size() > kMaxEventIdBytes)
          return Refuse<Batch>(
              422, Format("event {0}: id is text of 1 to {1} bytes", number, kMaxEventIdBytes));
        taken.id = value.AsText();
        continue;
      }
      if (value.IsString()) {
        taken.fields[name] = DocumentValue::Text(value.AsText());
      } else if (value.IsInteger()) {
        taken.fields[name] = DocumentValue::Integer(value.AsLong());
      } else if (value.IsNumber()) {
        taken.fields[name] = DocumentValue::Float(value.AsDouble());
      } else if (value.IsBool()) {
        taken.fields[name] = DocumentValue::Boolean(value.AsBool());
      } else {
        return Refuse<Batch>(
            422, Format("event {0}: {1} must be text, a number or a boolean", number, name));
      }
    }
    if (taken.id.empty()) return Refuse<Batch>(422, Format("event {0} has no id", number));
    const auto name = taken.fields.find("name");
    if (name == taken.fields.end() || name->second.kind() != DocumentValue::Kind::Text ||
        name->second.text().empty() || name->second.text().size() > 64)
      return Refuse<Batch>(422, Format("event {0}: name is text of 1 to 64 bytes", number));
    if (const Result<void> storable = CheckDocumentFields(taken.fields); !storable)
      return Refuse<Batch>(422, Format("event {0}: ", number) + storable.error());
    if (!ids.insert(taken.id).second) continue;  // the same event twice in a batch: once
    batch.push_back(std::move(taken));
  }
  return Accept(std::move(batch));
}

}  // namespace quorrel::server
