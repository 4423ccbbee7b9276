#pragma once
// The "online" section of content/game.json: where the document store lives. Every member is
// optional (the web client's limits are the top-level "http" section, read with the content):
//
//   "online": {
//     "service_address": "",           // the game service, "http(s)://HOST:PORT": the player's
//                                      // data go through it (local first); empty: no service
//     "document_store": "",            // empty: the embedded store in the data folder; else
//                                      // "sqlite:PATH" or "postgresql://..." (no password here:
//                                      // use ~/.pgpass, PGPASSFILE or PGPASSWORD)
//   }
//
// QUORREL_DOCUMENT_STORE overrides "document_store" (ChooseStoreAddress in document_store.h),
// QUORREL_SERVICE_ADDRESS "service_address" (ChooseServiceAddress,
// platform/service/service_document_store.h). With a service, the store named by
// "document_store" must be an SQLite file: it is the local copy the game plays from.

#include <string>

#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct OnlineSettings {
  std::string serviceAddress;
  std::string documentStore;
};

// A value of the wrong type is refused with an error naming the member, and so is an "http"
// member (it was once read here, and limits written there would silently do nothing).
Result<OnlineSettings> ReadOnlineSettings(const JsonNode& section);

}  // namespace quorrel
