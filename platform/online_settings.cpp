#include "platform/online_settings.h"

namespace quorrel {

Result<OnlineSettings> ReadOnlineSettings(const JsonNode& section) {
  OnlineSettings settings;
  if (section.IsAbsent()) return settings;
  if (!section.IsObject()) return Error{"\"online\" must be an object"};
  const JsonNode& store = section["document_store"];
  if (!store.IsAbsent() && !store.IsString()) return Error{"online.document_store must be text"};
  settings.documentStore = store.AsText();
  const JsonNode& service = section["service_address"];
  if (!service.IsAbsent() && !service.IsString())
    return Error{"online.service_address must be text"};
  settings.serviceAddress = service.AsText();
  // The game has one web client; limits written here would have been taken for its own.
  if (!section["http"].IsAbsent())
    return Error{"online.http is not read: the web client's limits are the top-level \"http\""};
  return settings;
}

}  // namespace quorrel
