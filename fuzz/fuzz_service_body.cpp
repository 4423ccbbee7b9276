// The game service's request bodies (PUT and PATCH /v1/me, POST /v1/events), as any device may
// send them. The first byte picks which: 'W' a whole user document, 'P' a part of one, anything
// else an event batch; the rest is the body. Whatever is accepted must keep the service's rules,
// and whatever is refused must say why with one of the statuses the API names.
#include <set>

#include "fuzz/fuzz_target.h"
#include "server/request_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  using namespace quorrel::server;
  if (size == 0) return 0;
  const std::string_view body = fuzz::Text(data + 1, size - 1);
  constexpr std::int64_t kMaxStars = 300;
  auto refusedWell = [](int status, const std::string& error) {
    if (status != 400 && status != 413 && status != 422)
      fuzz::Broken("a body was refused with a status the API does not name");
    if (error.empty()) fuzz::Broken("a body was refused without saying why");
  };
  if (data[0] == 'W' || data[0] == 'P') {
    const UserBodyKind kind = data[0] == 'W' ? UserBodyKind::Whole : UserBodyKind::Part;
    const Result<DocumentFields> user = CheckUserBody(body, kind, kMaxStars);
    if (!user.ok()) {
      refusedWell(user.errorCode(), user.error());
      return 0;
    }
    if (body.size() > kMaxUserBodyBytes) fuzz::Broken("a user document over its cap was accepted");
    if (user.value().empty() || (kind == UserBodyKind::Whole && user.value().size() != 2))
      fuzz::Broken("a user document with the wrong members was accepted");
    for (const auto& [name, value] : user.value()) {
      if (name == "userName") {
        if (value.kind() != DocumentValue::Kind::Text || !CheckUserName(value.text()).ok())
          fuzz::Broken("a name the rules refuse was accepted");
      } else if (name == "totalStars") {
        if (value.kind() != DocumentValue::Kind::Integer || value.integer() < 0 ||
            value.integer() > kMaxStars)
          fuzz::Broken("a star total out of range was accepted");
      } else {
        fuzz::Broken("an unknown member was accepted");
      }
    }
    if (!CheckDocumentFields(user.value()).ok())
      fuzz::Broken("fields no store takes were accepted");
    return 0;
  }
  const Result<std::vector<Event>> batch = CheckEventBatch(body);
  if (!batch.ok()) {
    refusedWell(batch.errorCode(), batch.error());
    return 0;
  }
  if (body.size() > kMaxEventBatchBytes) fuzz::Broken("an event batch over its cap was accepted");
  if (batch.value().empty() || batch.value().size() > kMaxEventsPerBatch)
    fuzz::Broken("an event batch of the wrong size was accepted");
  std::set<std::string> ids;
  for (const Event& event : batch.value()) {
    if (event.id.empty() || !ids.insert(event.id).second)
      fuzz::Broken("an event without an id, or twice, was accepted");
    if (event.fields.count("device_id") != 0 || event.fields.count("id") != 0)
      fuzz::Broken("an event naming its device or keeping its id as a field was accepted");
    if (event.fields.count("name") == 0 || !CheckDocumentFields(event.fields).ok())
      fuzz::Broken("an event no store takes was accepted");
  }
  return 0;
}
