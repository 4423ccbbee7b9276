#pragma once
// The "online" section of content/game.json: where the document store lives. Every member is
// optional (the web client's limits are the top-level "http" section, read with the content):
//
//   "online": {
//     "document_store": "",            // empty: the embedded store in the data folder; else
//                                      // "sqlite:PATH" or "postgresql://..." (no password here:
//                                      // use ~/.pgpass, PGPASSFILE or PGPASSWORD)
//   }
//
// QUORREL_DOCUMENT_STORE overrides "document_store" (ChooseStoreAddress in document_store.h).

#include <string>

#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct OnlineSettings {
  std::string documentStore;
};

// A value of the wrong type is refused with an error naming the member, and so is an "http"
// member (it was once read here, and limits written there would silently do nothing).
Result<OnlineSettings> ReadOnlineSettings(const JsonNode& section);

}  // namespace quorrel
