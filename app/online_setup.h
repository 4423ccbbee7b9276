#pragma once
// The game's online services, made once for the run from game.json's "online" section: the
// document store (QUORREL_DOCUMENT_STORE, else online.document_store, else the embedded SQLite
// file in the data folder, seeded from content/online/seed.json when first made; with a service
// address, QUORREL_SERVICE_ADDRESS else online.service_address, that file is the local copy of
// the store over the game service), push
// messaging (no desktop service: the null backend), the crash reporter over the data folder, and
// this build's bundle code.

#include <memory>
#include <string>

#include "online/online_scene.h"
#include "platform/crash_reports.h"
#include "platform/document_store.h"
#include "platform/folders.h"
#include "platform/json.h"
#include "platform/messaging.h"
#include "platform/picture_decoder.h"
#include "platform/result.h"

namespace quorrel {

class Engine;

struct OnlineBackends {
  std::unique_ptr<DocumentStore> store;
  std::unique_ptr<PushMessaging> messaging;
  std::unique_ptr<CrashReporter> crashReports;
  std::unique_ptr<PictureDecoder> pictures;  // downloaded promotion pictures
  CloudSettings cloud;
};

// The store completes through the engine's main-thread queue; the backends must go before the
// engine does. The embedded store and the crash reports live in `folders.data`, the seed of a new
// store comes from `folders.content`.
Result<OnlineBackends> MakeOnlineBackends(const JsonNode& onlineSection, Engine& engine,
                                          const Folders& folders);

}  // namespace quorrel
