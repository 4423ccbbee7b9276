/*
 * Serves the game's HTTP API over a document store. A connection waits in ConnectionQueue for a
 * worker; each of its requests then passes Admit, a route handler and Logged on that worker's
 * thread, which is why the thread-local variables can carry state between them. Handlers for a
 * device's own data call Authenticate, then DeviceAllowed, then borrow a store connection, and
 * each step that refuses has already filled the response. Bind must succeed before Run, which
 * blocks until Stop; one State object holds the pool, limits and caches that the threads share.
 */
#include "server/game_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/document.h"
#include "platform/document_seed.h"
#include "platform/format.h"
#include "platform/json_value.h"
#include "platform/log.h"
#include "server/device_tokens.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/request_rules.h"
#include "store_schema/game_schema.h"

namespace quorrel::server {

namespace {

using Clock = std::chrono::steady_clock;

// Field of the user document that holds the highest change number applied to it. WriteMe keeps it
// and UserJson removes it from answers.
constexpr const char* kLastChange = "last_change";
// Request header in which a device numbers its writes, so that a write sent again is recognised.
constexpr const char* kChangeHeader = "Quorrel-Change";
constexpr std::size_t kMaxLeaderboard = 100;
// The promotions a device is sent: the first by id, as many as fit both caps. The game shows ten;
// a catalogue grown past these must not make every device read all of it.
constexpr std::size_t kMaxPromotionsServed = 100;
constexpr std::size_t kMaxPromotionsBytes = kMaxDocumentBytes;
constexpr std::size_t kDefaultLeaderboard = 5;
// On reaching this size the token cache is emptied as a whole; devices then cost one store read
// each to be cached again.
constexpr std::size_t kMaxCachedTokens = 200000;
constexpr std::size_t kDeviceLocks = 64;

// Set by the connection queue for a connection over the cap: its request is answered 503.
thread_local bool tOverCap = false;
// When the request on this thread began (set before routing), and whether it was logged.
thread_local Clock::time_point tStarted{};
thread_local bool tLogged = false;

// Wall-clock time, because the value is stored and must mean the same after a restart. Durations
// in this code use the steady Clock instead.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  AppendJsonEscaped(out, text);
  out += '"';
  return out;
}

// The body must already be JSON; nothing is escaped here.
void Answer(httplib::Response& res, int status, std::string body) {
  res.status = status;
  res.set_content(std::move(body), "application/json");
}

void Refuse(httplib::Response& res, int status, std::string_view error) {
  Answer(res, status, "{\"error\":" + JsonText(error) + "}");
}

// The device gets this fixed text; the store's own error goes to the log only.
void StoreFailed(httplib::Response& res) {
  Refuse(res, 503, "the store is unavailable");
}

// The API's route for a path, as the metrics name it.
std::string RouteOf(const std::string& path) {
  static const std::array<const char*, 9> kRoutes = {
      "/v1/devices", "/v1/config", "/v1/promotions", "/v1/leaderboard", "/v1/me",
      "/v1/events",  "/healthz",   "/readyz",        "/metrics"};
  for (const char* route : kRoutes)
    if (path == route) return route;
  return "other";
}

// The connections of the server: `threads` workers take them in turn; past `cap` connections
// waiting or served, a new one is handed to one extra thread that answers it 503 at once.
class ConnectionQueue final : public httplib::TaskQueue {
 public:
  ConnectionQueue(int threads, int cap) : cap_(static_cast<std::size_t>(cap)) {
    // The threads start in the constructor's body, when the mutex, condition and queues they use
    // have all been constructed.
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(false); });
    workers_.emplace_back([this] { Work(true); });
  }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      // With a cap of 6 and 4 workers, four connections can be served while two wait; the seventh
      // goes to the shedding thread. Shed connections do not count towards held_.
      if (held_ >= cap_) {
        shed_.push_back(std::move(fn));
      } else {
        ++held_;
        jobs_.push_back(std::move(fn));
      }
    }
    // Workers and the shedding thread wait on the same condition, so notify_one could wake the one
    // whose queue is still empty and leave the new job lying.
    wake_.notify_all();
  }

  // Returns when the connections already queued have been served too: a thread leaves its loop
  // only when stopping_ is set and its own queue is empty.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

 private:
  // Loop of one thread, on shed_ or jobs_ for its whole life. The job runs outside the lock, so
  // that a slow connection does not hold up enqueue or the other threads.
  void Work(bool shedding) {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        auto& queue = shedding ? shed_ : jobs_;
        wake_.wait(lock, [&] { return stopping_ || !queue.empty(); });
        if (queue.empty()) return;  // stopping, nothing left
        job = std::move(queue.front());
        queue.pop_front();
      }
      // The library handles the whole connection inside job() on this thread, so Admit reads the
      // value set here.
      tOverCap = shedding;
      job();
      // The place is given up only when the connection has ended, including all the requests it
      // kept alive for.
      if (!shedding) {
        std::lock_guard lock(mutex_);
        --held_;
      }
    }
  }

  std::size_t cap_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  std::deque<std::function<void()>> shed_;  // guarded by mutex_
  // Connections waiting in jobs_ plus those being served.
  std::size_t held_ = 0;                    // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::vector<std::thread> workers_;
};

struct LeaderboardEntry {
  std::string name;
  std::int64_t stars = 0;
};

// One reading of the top players. It is not changed once published, so requests can go on using it
// without the lock while a newer one replaces it.
struct Leaderboard {
  Clock::time_point read;
  std::vector<LeaderboardEntry> entries;
};

}  // namespace

// Everything the request threads share. Members without a mutex beside them are either set up
// before serving starts or are objects used from several threads at once.
struct GameService::State {
  State(ServerSettings s, EnginePool::Factory engines)
      : settings(std::move(s)),
        pool(std::move(engines), settings.poolSize, std::chrono::milliseconds(settings.poolWaitMs)),
        deviceLimit(settings.deviceRate, settings.deviceBurst),
        addressLimit(settings.addressRate, settings.addressBurst) {}

  // Must stay declared before the pool and the limiters: members are initialised in this order,
  // and those read their sizes and rates from here.
  ServerSettings settings;
  EnginePool pool;
  RateLimiter deviceLimit;
  RateLimiter addressLimit;
  Metrics metrics;
  // Null until Bind has made it; the destructor tests this to learn whether a socket may be bound.
  std::unique_ptr<httplib::Server> http;
  std::mutex logMutex;
  std::mutex runMutex;
  bool stopRequested = false;  // guarded by runMutex
  bool ran = false;            // guarded by runMutex
  // Atomic because StopWhenRunning polls it without holding runMutex.
  std::atomic<bool> listening{false};

  std::mutex tokensMutex;
  // Device id by token hash. The token itself is not kept here.
  std::unordered_map<std::string, std::string> deviceByTokenHash;  // guarded by tokensMutex

  // A device's lock is chosen by the hash of its id, so two devices may share one; they then
  // merely wait for each other.
  std::array<std::mutex, kDeviceLocks> deviceLocks;  // one device's writes one at a time

  std::mutex leaderboardMutex;
  std::shared_ptr<const Leaderboard> leaderboard;  // guarded by leaderboardMutex
  // Set while a thread reads the leaderboard from the store, so that others serve the older one
  // instead of reading it as well.
  bool refreshing = false;                         // guarded by leaderboardMutex

  void Routes();
  bool Admit(const httplib::Request& req, httplib::Response& res);
  void Logged(const httplib::Request& req, const httplib::Response& res);
  std::optional<std::string> Authenticate(const httplib::Request& req, httplib::Response& res);
  bool DeviceAllowed(const std::string& device, httplib::Response& res);

  void RegisterDevice(const httplib::Request& req, httplib::Response& res);
  void GetConfig(httplib::Response& res);
  void GetPromotions(httplib::Response& res);
  void GetLeaderboard(const httplib::Request& req, httplib::Response& res);
  void GetMe(const httplib::Request& req, httplib::Response& res);
  void WriteMe(const httplib::Request& req, httplib::Response& res, UserBodyKind kind);
  void PostEvents(const httplib::Request& req, httplib::Response& res);
  void Ready(httplib::Response& res);

  std::shared_ptr<const Leaderboard> CurrentLeaderboard();
  // On an empty lease the 503 is already in the response, so callers just return. A handler must
  // not call this while it holds another lease: with every connection held that way, all would
  // wait for each other until the pool's wait ran out.
  EnginePool::Lease Borrow(httplib::Response& res) {
    EnginePool::Lease lease = pool.Borrow();
    if (!lease) {
      metrics.CountStoreFailure();
      Refuse(res, 503, "the store is busy");
    }
    return lease;
  }
  // Counts and logs a failed store call and answers 503; the caller must return without answering
  // again.
  void Failed(httplib::Response& res, const std::string& error) {
    metrics.CountStoreFailure();
    log::Warning("[quorrel-server] store: " + error);
    StoreFailed(res);
  }
};

GameService::GameService(ServerSettings settings, EnginePool::Factory engines)
    : state_(std::make_unique<State>(std::move(settings), std::move(engines))) {}

GameService::~GameService() {
  // A bound socket is let go only by a server that ran: never run, it runs and stops now.
  if (state_->http && !state_->ran) {
    {
      std::lock_guard lock(state_->runMutex);
      // Set before Run, which otherwise would block here serving requests.
      state_->stopRequested = true;
    }
    Run();
  }
}

// The test of listening ends the wait if the server's loop has returned without being seen
// running; without it this could spin forever.
void GameService::StopWhenRunning(State& s) {
  // The server takes a stop only once its loop runs, which may be a moment after Run began.
  while (s.listening && !s.http->is_running()) std::this_thread::yield();
  s.http->stop();
}

// Creates the server, registers the routes and binds the socket; returns the port in use. A store
// that is not ready gives only a warning, so the service can start before its store, with /readyz
// telling the difference.
Result<int> GameService::Bind() {
  State& s = *state_;
  {
    // This scope gives the connection back before the rest of the set-up.
    EnginePool::Lease engine = s.pool.Borrow();
    const DependencyReport report = engine ? engine->CheckDependencies() : DependencyReport{};
    if (report.status != DependencyStatus::Available)
      log::Warning(std::string("[quorrel-server] the store is not ready: ") +
                   std::string(DependencyStatusName(report.status)) + " " + report.detail);
  }
  if (!s.settings.tlsCertificate.empty()) {
    auto secure = std::make_unique<httplib::SSLServer>(s.settings.tlsCertificate.c_str(),
                                                       s.settings.tlsPrivateKey.c_str());
    // The library reports a bad certificate or key only through is_valid, so it is tested here
    // before anything is bound.
    if (!secure->is_valid())
      return Error{"the TLS certificate or private key cannot be read or do not match"};
    s.http = std::move(secure);
  } else {
    s.http = std::make_unique<httplib::Server>();
  }
  const int threads = s.settings.threads;
  const int cap = s.settings.maxConnections;
  // The two numbers are captured by value since the library calls this later, when it starts to
  // listen. It takes ownership of the queue returned.
  s.http->new_task_queue = [threads, cap] { return new ConnectionQueue(threads, cap); };
  s.http->set_read_timeout(std::chrono::milliseconds(s.settings.readTimeoutMs));
  s.http->set_write_timeout(std::chrono::milliseconds(s.settings.writeTimeoutMs));
  s.http->set_keep_alive_timeout(s.settings.keepAliveTimeoutSeconds);
  s.http->set_keep_alive_max_count(static_cast<std::size_t>(s.settings.keepAliveMaxRequests));
  // One limit for every route, sized for the event batch; the library refuses a longer body with
  // 413.
  s.http->set_payload_max_length(kMaxEventBatchBytes);
  // Headers and body go out in separate writes: without this a kept-alive connection waits for
  // the peer's delayed acknowledgement on every answer.
  s.http->set_tcp_nodelay(true);
  s.Routes();
  // The library listens with a backlog of 5, which drops connections that come together (the
  // kernel then resets them after the handshake): the socket is kept here to listen again with
  // a backlog that fits the connection cap.
  int listening = -1;
  s.http->set_socket_options([&listening](socket_t socket) {
    httplib::default_socket_options(socket);
    listening = socket;
  });
  int port = s.settings.port;
  // Port 0 lets the system choose a free port, and the number it chose is what Bind returns.
  if (port == 0) {
    port = s.http->bind_to_any_port(s.settings.host);
    if (port <= 0) return Error{"cannot listen on " + s.settings.host};
  } else if (!s.http->bind_to_port(s.settings.host, port)) {
    return Error{Format("cannot listen on {0}:{1}", s.settings.host, port)};
  }
  // A second listen on a socket that already listens only changes its backlog. With a cap of 50 it
  // becomes 128, with a cap of 1000 it becomes 1000.
  if (listening >= 0) ::listen(listening, std::max(128, s.settings.maxConnections));
  return port;
}

void GameService::Run() {
  State& s = *state_;
  bool stopAtOnce = false;
  {
    std::lock_guard lock(s.runMutex);
    s.ran = true;
    s.listening = true;
    // Read under the same lock in which listening is set. Stop sets its flag and tests listening
    // under that lock too, so either Run sees the request or Stop sees a server to stop; none
    // falls between.
    stopAtOnce = s.stopRequested;
  }
  // Asked to stop before it ran: the listening socket is closed only by a stop of a running
  // server, so run it and stop it straight away.
  std::thread stopper;
  // A thread of its own, because listen_after_bind blocks this one until the stop has come.
  if (stopAtOnce) stopper = std::thread([&s] { StopWhenRunning(s); });
  s.http->listen_after_bind();
  // Cleared before the join, so that a stopper still waiting for the loop to run gives up.
  s.listening = false;
  if (stopper.joinable()) stopper.join();
}

void GameService::Stop() {
  State& s = *state_;
  {
    std::lock_guard lock(s.runMutex);
    s.stopRequested = true;
    // Run has not begun or has already ended. In the first case it finds stopRequested and stops
    // at once.
    if (!s.listening) return;
  }
  StopWhenRunning(s);
}

// Registers the hooks around every request and the handler of each route. Answers that came from
// Admit or a handler keep their own body; the error handler supplies one where there is none.
void GameService::State::Routes() {
  http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    tStarted = Clock::now();
    return Admit(req, res) ? httplib::Server::HandlerResponse::Unhandled
                           : httplib::Server::HandlerResponse::Handled;
  });
  // Counted before the answer goes out, so the next request sees it in the metrics; an answer
  // given before routing (a malformed request, a body over the cap) is counted when logged.
  http->set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    Logged(req, res);
    tLogged = true;
  });
  http->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    // The flag passes from the hook above to this one on the same thread. It is cleared after each
    // request, because the thread goes on to serve others.
    if (!tLogged) Logged(req, res);
    tLogged = false;
  });
  http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A body is present when Refuse made the answer, and its message is more exact than the
    // general ones below.
    if (!res.body.empty()) return;
    const char* reason = res.status == 404   ? "no such resource"
                         : res.status == 413 ? "the body is too large"
                         : res.status == 400 ? "the request is malformed"
                                             : "the request failed";
    Refuse(res, res.status, reason);
  });
  // The exception's text is not sent to the client.
  http->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                 std::exception_ptr) { Refuse(res, 500, "internal error"); });

  http->Post("/v1/devices", [this](const httplib::Request& req, httplib::Response& res) {
    RegisterDevice(req, res);
  });
  http->Get("/v1/config",
            [this](const httplib::Request&, httplib::Response& res) { GetConfig(res); });
  http->Get("/v1/promotions",
            [this](const httplib::Request&, httplib::Response& res) { GetPromotions(res); });
  http->Get("/v1/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
    GetLeaderboard(req, res);
  });
  http->Get("/v1/me",
            [this](const httplib::Request& req, httplib::Response& res) { GetMe(req, res); });
  http->Put("/v1/me", [this](const httplib::Request& req, httplib::Response& res) {
    WriteMe(req, res, UserBodyKind::Whole);
  });
  http->Patch("/v1/me", [this](const httplib::Request& req, httplib::Response& res) {
    WriteMe(req, res, UserBodyKind::Part);
  });
  http->Post("/v1/events",
             [this](const httplib::Request& req, httplib::Response& res) { PostEvents(req, res); });
  // Tells only that the process answers; the store is not asked, unlike in /readyz.
  http->Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    Answer(res, 200, "{\"status\":\"ok\"}");
  });
  http->Get("/readyz", [this](const httplib::Request&, httplib::Response& res) { Ready(res); });
  http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(metrics.PrometheusText(), "text/plain; version=0.0.4");
  });
}

// Runs before routing; false means the response is complete and no handler is called. The address
// is charged before any token is looked at, so requests with bad tokens use up its allowance too.
bool GameService::State::Admit(const httplib::Request& req, httplib::Response& res) {
  // The connection is closed after the answer, so that the single shedding thread is soon free for
  // the next one.
  if (tOverCap) {
    res.set_header("Connection", "close");
    res.set_header("Retry-After", "1");
    Refuse(res, 503, "the service is at its connection cap");
    return false;
  }
  if (req.path.rfind("/v1/", 0) != 0) return true;  // health and metrics are never limited
  // A positive result is the time to wait, passed on as Retry-After; zero lets the request
  // through.
  if (const int wait = addressLimit.Take(req.remote_addr); wait > 0) {
    res.set_header("Retry-After", std::to_string(wait));
    Refuse(res, 429, "too many requests from this address");
    return false;
  }
  return true;
}

void GameService::State::Logged(const httplib::Request& req, const httplib::Response& res) {
  // The start is unset for a request answered before routing, which is then recorded with a time
  // of 0. Resetting it below keeps such a request from being timed from the thread's previous one.
  const double seconds = tStarted == Clock::time_point{}
                             ? 0.0
                             : std::chrono::duration<double>(Clock::now() - tStarted).count();
  tStarted = {};
  metrics.Record(RouteOf(req.path), res.status, seconds);
  if (!settings.accessLog) return;
  // Method, path (without the query), status and time: never a header, so never a token.
  char milliseconds[32];
  std::snprintf(milliseconds, sizeof milliseconds, "%.3fms", seconds * 1000);
  const std::string line = Format("{0} {1} {2} {3} {4}\n", req.remote_addr, req.method, req.path,
                                  res.status, milliseconds);
  // The line is formatted before the lock is taken, which then covers only the output and keeps
  // lines whole.
  std::lock_guard lock(logMutex);
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

// Gives the device id for the request's token, from the cache or else from the store. On nullopt
// the response already holds the 401 or 503, and the caller must return.
std::optional<std::string> GameService::State::Authenticate(const httplib::Request& req,
                                                            httplib::Response& res) {
  const std::string token = BearerToken(req.get_header_value("Authorization"));
  if (token.empty()) {
    res.set_header("WWW-Authenticate", "Bearer");
    Refuse(res, 401, "a device token is needed (Authorization: Bearer TOKEN)");
    return std::nullopt;
  }
  const std::string hash = HashToken(token);
  {
    // Held for the lookup only, so that a slow store read below does not block requests whose
    // tokens are cached.
    std::lock_guard lock(tokensMutex);
    if (auto found = deviceByTokenHash.find(hash); found != deviceByTokenHash.end())
      return found->second;
  }
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return std::nullopt;
  const Result<DocumentSnapshot> device = engine->Read(kDevicesCollection, hash);
  if (!device.ok()) {
    Failed(res, device.error());
    return std::nullopt;
  }
  const std::string id = device.value().Field("device_id").ToText();
  if (!device.value().exists || id.empty()) {
    res.set_header("WWW-Authenticate", "Bearer");
    Refuse(res, 401, "unknown device token");
    return std::nullopt;
  }
  // Only tokens found in the store are cached. The lease ends with this function, so the handler
  // can borrow its own connection afterwards.
  std::lock_guard lock(tokensMutex);
  if (deviceByTokenHash.size() >= kMaxCachedTokens) deviceByTokenHash.clear();
  deviceByTokenHash[hash] = id;
  return id;
}

// Keyed by device id, so the limit follows a device from one address to another. It can be applied
// only after Authenticate has found the id.
bool GameService::State::DeviceAllowed(const std::string& device, httplib::Response& res) {
  if (const int wait = deviceLimit.Take(device); wait > 0) {
    res.set_header("Retry-After", std::to_string(wait));
    Refuse(res, 429, "too many requests from this device");
    return false;
  }
  return true;
}

void GameService::State::RegisterDevice(const httplib::Request&, httplib::Response& res) {
  const std::optional<NewDevice> device = MakeDevice();
  if (!device) {
    Refuse(res, 503, "no random source");
    return;
  }
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  // The user document first: a device whose token is known always has one.
  Result<void> written = engine->Write(kUsersCollection, device->deviceId,
                                       {{kUserNameField, DocumentValue::Text("Guest")},
                                        {kTotalStarsField, DocumentValue::Integer(0)}});
  // Skipped when the first write failed; the check below then handles an error from either write.
  if (written.ok())
    written = engine->Write(kDevicesCollection, device->tokenHash,
                            {{"device_id", DocumentValue::Text(device->deviceId)},
                             {"created_ms", DocumentValue::Integer(NowMs())}});
  if (!written.ok()) {
    Failed(res, written.error());
    return;
  }
  // The only answer that carries the token. The store has its hash alone, so a lost token cannot
  // be read back.
  Answer(res, 201,
         "{\"device_id\":" + JsonText(device->deviceId) + ",\"token\":" + JsonText(device->token) +
             "}");
}

void GameService::State::GetConfig(httplib::Response& res) {
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  const Result<DocumentSnapshot> config =
      engine->Read(kRemoteDataCollection, kRemoteConfigDocument);
  if (!config.ok()) return Failed(res, config.error());
  if (!config.value().exists) return Refuse(res, 404, "no remote configuration");
  Answer(res, 200, DocumentFieldsToJson(config.value().fields));
}

void GameService::State::GetPromotions(httplib::Response& res) {
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  const Result<std::vector<DocumentSnapshot>> all =
      engine->ReadAll(kPromotionsCollection, kMaxPromotionsServed);
  if (!all.ok()) return Failed(res, all.error());
  std::string body = "{\"promotions\":[";
  bool first = true;
  for (const DocumentSnapshot& entry : all.value()) {
    // A copy, because the id is the document's key and has to be added as a field for the device.
    DocumentFields fields = entry.fields;
    fields["id"] = DocumentValue::Text(entry.id);
    const std::string text = DocumentFieldsToJson(fields);
    // The 3 covers a comma and the closing "]}", so the finished body stays within the cap. The
    // first entry that does not fit ends the list, even if a later one would.
    if (body.size() + text.size() + 3 > kMaxPromotionsBytes) break;
    if (!first) body += ',';
    first = false;
    body += text;
  }
  body += "]}";
  Answer(res, 200, std::move(body));
}

// Gives the cached leaderboard while it is fresh, otherwise reads it again with the lock released.
// While no leaderboard exists yet, several threads may read at once, since there is nothing older
// to serve. Null means that this read failed; the caller counts the failure and answers.
std::shared_ptr<const Leaderboard> GameService::State::CurrentLeaderboard() {
  const auto fresh = std::chrono::milliseconds(settings.leaderboardCacheMs);
  {
    std::lock_guard lock(leaderboardMutex);
    if (leaderboard && Clock::now() - leaderboard->read < fresh) return leaderboard;
    // Someone is reading it again: the one before serves meanwhile.
    if (refreshing && leaderboard) return leaderboard;
    refreshing = true;
  }
  std::shared_ptr<Leaderboard> read;
  // Taken from the pool directly, as there is no response here to fill. The lease ends with this
  // block, before the lock is taken again.
  if (EnginePool::Lease engine = pool.Borrow()) {
    const Result<std::vector<DocumentSnapshot>> top =
        engine->QueryTop(kUsersCollection, kTotalStarsField, kMaxLeaderboard);
    if (top.ok()) {
      read = std::make_shared<Leaderboard>();
      read->read = Clock::now();
      for (const DocumentSnapshot& user : top.value()) {
        std::string name = user.Field(kUserNameField).ToText();
        // A name written past the service's rules (an older store) is shown as a guest's.
        if (!CheckUserName(name).ok()) name = "Guest";
        read->entries.push_back({std::move(name), user.Field(kTotalStarsField).ToInt32()});
      }
    } else {
      log::Warning("[quorrel-server] store: " + top.error());
    }
  }
  std::lock_guard lock(leaderboardMutex);
  // Cleared after a failure too; left set, it would keep the older leaderboard in use for good.
  refreshing = false;
  if (read) leaderboard = read;
  return read;
}

void GameService::State::GetLeaderboard(const httplib::Request& req, httplib::Response& res) {
  // The cache holds up to kMaxLeaderboard entries, so every allowed limit is served from the same
  // reading.
  std::size_t limit = kDefaultLeaderboard;
  if (req.has_param("limit")) {
    const std::string text = req.get_param_value("limit");
    std::size_t number = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must take up the whole text: "5x" stops early, an empty text or "-1" does not
    // parse as unsigned, and "0" and "101" are out of range. All get 422.
    if (code != std::errc() || end != text.data() + text.size() || number < 1 ||
        number > kMaxLeaderboard)
      return Refuse(res, 422, Format("limit is a whole number from 1 to {0}", kMaxLeaderboard));
    limit = number;
  }
  const std::shared_ptr<const Leaderboard> board = CurrentLeaderboard();
  if (!board) {
    metrics.CountStoreFailure();
    return StoreFailed(res);
  }
  std::string body = "{\"entries\":[";
  for (std::size_t i = 0; i < board->entries.size() && i < limit; ++i) {
    if (i > 0) body += ',';
    // The rank is the place in the list, so players with equal stars still get different ranks.
    body += Format("{\"rank\":{0},\"userName\":{1},\"totalStars\":{2}}", i + 1,
                   JsonText(board->entries[i].name), board->entries[i].stars);
  }
  body += "]}";
  Answer(res, 200, std::move(body));
}

namespace {

// The document as the device sees it: its fields without the service's own.
std::string UserJson(DocumentFields fields) {
  fields.erase(kLastChange);
  return DocumentFieldsToJson(fields);
}

}  // namespace

void GameService::State::GetMe(const httplib::Request& req, httplib::Response& res) {
  const std::optional<std::string> device = Authenticate(req, res);
  if (!device || !DeviceAllowed(*device, res)) return;
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  const Result<DocumentSnapshot> user = engine->Read(kUsersCollection, *device);
  if (!user.ok()) return Failed(res, user.error());
  if (!user.value().exists) return Refuse(res, 404, "this device has no user document");
  Answer(res, 200, UserJson(user.value().fields));
}

// Replaces the user document (Whole) or changes some of its fields (Part). A change number not
// above the stored one marks a repeat, answered with the document as it stands. With 7 stored, 7
// or 5 writes nothing and 8 is applied; a request without the header is always applied and leaves
// the 7 in place.
void GameService::State::WriteMe(const httplib::Request& req, httplib::Response& res,
                                 UserBodyKind kind) {
  const std::optional<std::string> device = Authenticate(req, res);
  if (!device || !DeviceAllowed(*device, res)) return;
  // Checked before the lock and the connection are taken, so a refused body holds up no other
  // request.
  const Result<DocumentFields> body = CheckUserBody(req.body, kind, settings.maxStars);
  if (!body.ok()) return Refuse(res, body.errorCode(), body.error());
  // Stands for a request without the header; the check below refuses negative numbers, so none
  // sent can be mistaken for it.
  std::int64_t change = -1;
  if (req.has_header(kChangeHeader)) {
    const std::string text = req.get_header_value(kChangeHeader);
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), change);
    if (code != std::errc() || end != text.data() + text.size() || change < 0)
      return Refuse(res, 422, std::string(kChangeHeader) + " is a whole number");
  }
  // Held from the read to the write. Otherwise two requests of one device could start from the
  // same document, and the later write would undo the earlier.
  std::lock_guard lock(deviceLocks[std::hash<std::string>{}(*device) % kDeviceLocks]);
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  const Result<DocumentSnapshot> user = engine->Read(kUsersCollection, *device);
  if (!user.ok()) return Failed(res, user.error());
  DocumentFields fields = user.value().fields;
  // A Part needs a document to change, while a Whole creates one that is missing.
  if (kind == UserBodyKind::Part && !user.value().exists)
    return Refuse(res, 404, "this device has no user document");
  const std::int64_t applied =
      fields.count(kLastChange) ? fields[kLastChange].integer() : std::int64_t{-1};
  if (change >= 0 && change <= applied) {
    Answer(res, 200, UserJson(fields));  // a repeat of a change already made
    return;
  }
  // This drops the stored change number as well, which is why it is put back below even when the
  // request brought none.
  if (kind == UserBodyKind::Whole) fields.clear();
  for (const auto& [name, value] : body.value()) fields[name] = value;
  if (change >= 0)
    fields[kLastChange] = DocumentValue::Integer(change);
  else if (applied >= 0)
    fields[kLastChange] = DocumentValue::Integer(applied);
  if (Result<void> written = engine->Write(kUsersCollection, *device, fields); !written.ok())
    return Failed(res, written.error());
  Answer(res, 200, UserJson(fields));
}

// Stores each event of a batch once, under an id made of device and event id, so equal event ids
// from two devices do not clash. When the store fails midway, the events before stay stored; sent
// again, the batch counts those as repeated and stores the rest.
void GameService::State::PostEvents(const httplib::Request& req, httplib::Response& res) {
  const std::optional<std::string> device = Authenticate(req, res);
  if (!device || !DeviceAllowed(*device, res)) return;
  Result<std::vector<Event>> batch = CheckEventBatch(req.body);
  if (!batch.ok()) return Refuse(res, batch.errorCode(), batch.error());
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  int stored = 0;
  int repeated = 0;
  for (Event& event : batch.value()) {
    const std::string id = *device + ":" + event.id;
    const Result<DocumentSnapshot> existing = engine->Read(kAnalyticsCollection, id);
    if (!existing.ok()) return Failed(res, existing.error());
    if (existing.value().exists) {
      ++repeated;
      continue;
    }
    // Set from the token, replacing any value the event brought under this name.
    event.fields["device_id"] = DocumentValue::Text(*device);
    if (Result<void> written = engine->Write(kAnalyticsCollection, id, event.fields); !written.ok())
      return Failed(res, written.error());
    ++stored;
  }
  Answer(res, 200, Format("{\"stored\":{0},\"repeated\":{1}}", stored, repeated));
}

// Answers 200 only when a connection came free in time and the store reports itself available.
void GameService::State::Ready(httplib::Response& res) {
  EnginePool::Lease engine = Borrow(res);
  if (!engine) return;
  const DependencyReport report = engine->CheckDependencies();
  if (report.status != DependencyStatus::Available)
    return Refuse(res, 503, "the store is " + std::string(DependencyStatusName(report.status)));
  Answer(res, 200, "{\"status\":\"ready\"}");
}

}  // namespace quorrel::server
