#pragma once
// The document store over the game service (quorrel-server), local first. Every operation is
// answered from the embedded store on this machine (`local`), so the game plays the same with
// the service down; what the player changes is also put in an outbox in that store and pushed
// to the service in the background, in order, with back-off, until the service acknowledges it.
// Each change carries its own rising number, so a change sent twice is applied once.
//
// What goes where (the routes and their members are the service's API; which of the game's
// collections each stands for, ServiceCollections, comes from the game's schema):
// - `player`: reads are the local document; Write and Update go to the local store and, as
//   PUT and PATCH /v1/me, to the outbox (the service knows the device by its token, whatever the
//   id the game uses).
// - `events`: Write goes to the local store and the outbox (POST /v1/events, up to 100 a batch,
//   the document id as the event id).
// - `config`/`configDocument` and `promotions`: read from the service (GET /v1/config,
//   /v1/promotions) and kept in the local store; when the service cannot be reached, the copy
//   kept last (the seed's on a new machine) answers.
// - QueryTop of `player` by `rankedField`: GET /v1/leaderboard, the answer kept; while
//   unreachable the last one kept answers (before any, the local documents).
// - Any other collection: the local store alone. The store's own bookkeeping lives there too
//   ("service_outbox", "service_state", "service_cache").
// - CheckDependencies: the local store's; the service is never waited for.
//
// The device registers once (POST /v1/devices) and keeps its id and token in kServiceDeviceFile
// in the data folder, readable by the player alone (0600). A token the service no longer knows
// (401) is dropped and the device registers again; what was not acknowledged is pushed then.
//
// One worker thread runs the local store and drives the requests; nothing blocks it on the
// network. Destroying the store waits at most `quitWaitMilliseconds` for the worker (the
// outbox is already on disk), then leaves it behind: quitting never waits on the network.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/document_engine.h"
#include "platform/document_store.h"
#include "platform/http.h"
#include "platform/main_thread_queue.h"

namespace quorrel {

inline constexpr const char* kServiceDeviceFile = "service_device.json";
inline constexpr const char* kServiceAddressVariable = "QUORREL_SERVICE_ADDRESS";

// The collections and the field the service's routes stand for.
struct ServiceCollections {
  std::string player;       // the device's own document: /v1/me
  std::string rankedField;  // the leaderboard's order among `player` documents: /v1/leaderboard
  std::string config;       // with configDocument: /v1/config
  std::string configDocument;
  std::string promotions;  // /v1/promotions
  std::string events;      // /v1/events
};

struct ServiceStoreOptions {
  std::string address;     // "http://host:port" or "https://...", without a path
  std::string dataFolder;  // where kServiceDeviceFile lives
  int requestTimeoutMilliseconds = 5000;
  int firstRetryMilliseconds = 1000;  // back-off after a failed push, doubled up to the longest
  int longestRetryMilliseconds = 60000;
  int quitWaitMilliseconds = 1500;
};

using HttpClientFactory = std::function<std::unique_ptr<HttpClient>(MainThreadQueue&)>;

class ServiceDocumentStore : public DocumentStore {
 public:
  // Completes once the outbox is empty (at once when it already is); an error when the store
  // closes first. For tests and tools that need to know a change has reached the service.
  virtual Future<Result<void>> WhenPushed() = 0;
  // Tries the outbox now, whatever the back-off (the network came back, the player asked).
  virtual void PushNow() = 0;
};

// `collections` names what the routes stand for; `http` makes the client the worker uses, over the
// worker's own queue; `queue` is the game's, through which every future completes, and must
// outlive the store.
std::unique_ptr<ServiceDocumentStore> MakeServiceDocumentStore(
    ServiceStoreOptions options, ServiceCollections collections,
    std::unique_ptr<DocumentEngine> local, HttpClientFactory http, MainThreadQueue& queue);

// The service address: kServiceAddressVariable wins over `setting` (online.service_address);
// empty when neither names one; an error for anything but an http(s) address without a path.
Result<std::string> ChooseServiceAddress(std::string_view setting);

}  // namespace quorrel
