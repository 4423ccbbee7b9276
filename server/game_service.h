#pragma once
// The game service: the /v1 JSON API over HTTP/1.1 in front of the document store. Players reach
// the online data only through it; it alone talks to the store and decides what each device may
// do (its own user document and events, the shared configuration, promotions and leaderboard).
//
//   POST /v1/devices            a new device: {"device_id", "token"} (only the token's hash is
//   kept) GET  /v1/config             the remote configuration GET  /v1/promotions {"promotions":
//   [{"id", "game_name", "img_url", "app_url"}, ...]} GET  /v1/leaderboard?limit=N  {"entries":
//   [{"rank", "userName", "totalStars"}, ...]}, N 1..100,
//                               default 5, from a cache refreshed at most every
//                               leaderboard_cache_ms
//   GET|PUT|PATCH /v1/me        the calling device's user document (Authorization: Bearer TOKEN);
//                               a write may carry "Quorrel-Change: N", N rising per device: a
//                               change at or below the last one applied is answered without
//                               applying it
//   POST /v1/events             {"events": [...]} of the calling device; an event id already stored
//                               is not stored again
//   GET  /healthz, /readyz, /metrics
//
// Every answer is application/json (the metrics are Prometheus text), with an "error" text on
// failure: 400 no JSON, 401 no or unknown token, 404 no such thing, 413 a body over its cap,
// 422 a body the rules refuse (server/request_rules.h), 429 over the rate with Retry-After,
// 503 the store failed or is busy, or the service is at its connection cap.

#include <atomic>
#include <memory>
#include <string>

#include "platform/result.h"
#include "server/engine_pool.h"
#include "server/server_settings.h"

namespace quorrel::server {

class GameService {
 public:
  GameService(ServerSettings settings, EnginePool::Factory engines);
  ~GameService();
  GameService(const GameService&) = delete;
  GameService& operator=(const GameService&) = delete;

  // Checks the store (a new SQLite store is made and seeded here) and binds the listening
  // socket; gives the port bound. Fails when the address cannot be bound or TLS cannot be set up;
  // a store that does not answer yet is logged and answered 503 until it does.
  Result<int> Bind();
  // Serves until Stop; gives once every request in flight has been answered.
  void Run();
  // Any thread (the signal watcher): stops accepting, lets requests in flight finish.
  void Stop();

 private:
  struct State;
  static void StopWhenRunning(State& s);
  std::unique_ptr<State> state_;
};

}  // namespace quorrel::server
