#pragma once
// The "online" section of content/game.json: where the document store lives and the HTTP
// client's limits. Every member is optional:
//
//   "online": {
//     "document_store": "",            // empty: the embedded store in the data folder; else
//                                      // "sqlite:PATH" or "postgresql://..." (no password here:
//                                      // use ~/.pgpass, PGPASSFILE or PGPASSWORD)
//     "http": {"connect_timeout_ms": 5000, "total_timeout_ms": 10000, "max_body_bytes": 4194304}
//   }
//
// QUORREL_DOCUMENT_STORE overrides "document_store" (ChooseStoreAddress in document_store.h).

#include <string>

#include "platform/http.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct OnlineSettings {
  std::string documentStore;
  HttpSettings http;
};

// Values outside their range (time-outs 100 ms to 60 s, bodies 1 KiB to 64 MiB) or of the wrong
// type are refused with an error naming the member.
Result<OnlineSettings> ReadOnlineSettings(const JsonNode& section);

}  // namespace quorrel
