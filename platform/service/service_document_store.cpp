/*
 * Keeps documents in a local engine and mirrors the player's changes and events to a web service.
 * The game's side wraps each call as a task with a closable reply and posts it to one worker
 * thread, which runs the tasks, the HTTP completions and the pushes in turn. A change is written
 * locally first, then queued in an outbox held by the same engine, and sent from there in sequence
 * order once the device is registered. Config, promotions and leaderboard reads ask the service
 * first and fall back to local data. Closing the reply book cuts the worker off from the game when
 * the store is destroyed.
 */
#include "platform/service/service_document_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/closable_replies.h"
#include "platform/document_seed.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/json_value.h"
#include "platform/log.h"

namespace quorrel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kClosedError = "the document store was closed";
constexpr const char* kOutbox = "service_outbox";  // changes not yet acknowledged, by sequence
constexpr const char* kState = "service_state";    // "outbox": the next sequence, the user's id
constexpr const char* kCache = "service_cache";    // "leaderboard": the last one read
// A longer run of events goes out in several requests: 250 waiting events are sent as 100, 100 and
// 50.
constexpr std::size_t kEventsPerBatch = 100;
constexpr const char* kLog = "[ServiceStore] ";

// Only the token decides whether the device counts as registered; the device id is just saved and
// logged.
struct Identity {
  std::string deviceId;
  std::string token;
  bool known() const { return !token.empty(); }
};

// Pads to 20 digits so that ids sort as text in numeric order: 9 comes before 10, while plain "10"
// would sort before "9". Push takes the first entry as the oldest and LoadOutbox the last as the
// highest, so both depend on this. An int64 has at most 19 digits, so the buffer suffices.
std::string Sequence(std::int64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%020lld", static_cast<long long>(number));
  return text;
}

std::string BodyText(const HttpResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

// The "error" of a refusal, else its status.
std::string Refusal(const HttpResponse& response) {
  // A body that is not JSON, or has no "error" text, leaves just the status, such as "status 503".
  const std::string error = ParseJson(BodyText(response)).ValueOr({})["error"].AsText();
  return Format("status {0}", response.status) + (error.empty() ? "" : ": " + error);
}

// The worker's side. Shared with the worker thread, so a worker left behind at quitting keeps
// what it uses.
class Core {
 public:
  Core(ServiceStoreOptions options, ServiceCollections collections,
       std::unique_ptr<DocumentEngine> local, HttpClientFactory http,
       std::shared_ptr<ReplyBook> book)
      : options_(std::move(options)),
        collections_(std::move(collections)),
        local_(std::move(local)),
        makeHttp_(std::move(http)),
        book_(std::move(book)) {}

  // Any thread.
  void Post(std::function<void(Core&)> task) {
    {
      std::lock_guard lock(mutex_);
      // Once Stop has run, new tasks are dropped here, just as Stop clears those still queued.
      if (stopping_) return;
      tasks_.push_back(std::move(task));
    }
    // Notified after the lock's scope ends, so the woken worker does not at once block on the
    // mutex.
    wake_.notify_one();
  }
  void PushNow() {
    {
      // Only a flag is set, because nextAttempt_ belongs to the worker; Run turns the flag into an
      // attempt that is due now and so cuts a retry wait short.
      std::lock_guard lock(mutex_);
      pushNow_ = true;
    }
    wake_.notify_one();
  }
  // The store's destructor: stops the worker; false when it did not end within `wait`.
  bool Stop(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    tasks_.clear();
    wake_.notify_one();
    // Waiting releases the mutex, which Run needs to set done_. The predicate also covers a worker
    // that ended before the wait began.
    return finished_.wait_for(lock, wait, [this] { return done_; });
  }

  void Run();

  // Operations, on the worker.
  DocumentEngine& local() { return *local_; }
  const ServiceCollections& collections() const { return collections_; }
  void RememberUser(std::string_view id);
  void Enqueue(const char* kind, const char* method, std::string body);
  template <typename T>
  void Fetch(const std::string& path, std::function<std::optional<T>(const JsonNode&)> take,
             std::function<T()> fallback, ClosableReply<T> reply);
  // Answers at once when the outbox is empty, else when Pushed has emptied it. Tasks run in
  // posting order, so a call made after a Write also waits for that Write's entry. Changes queued
  // later delay the answer too, and a change dropped on refusal counts as done.
  void WhenPushed(ClosableReply<Result<void>> reply) {
    if (outboxSize_ == 0)
      reply.Set(Result<void>{});
    else
      pushedWaiters_.push_back(std::move(reply));
  }

 private:
  Clock::time_point NextDue() const;
  void Pump();
  void Register();
  void Push();
  void Pushed(const std::vector<std::string>& ids);
  void Failed(const std::string& why, const HttpResponse* response);
  // Clears the retry delay, so the next Pump may send the next entry at once.
  void Succeeded() {
    failures_ = 0;
    nextAttempt_ = Clock::now();
  }
  void LoadIdentity();
  Result<void> SaveIdentity();
  void ForgetIdentity();
  void LoadOutbox();
  std::string IdentityPath() const {
    return files::JoinPath(options_.dataFolder, kServiceDeviceFile);
  }
  // The token is added only when there is one, so the same builder serves the registration
  // request, which goes out without it. Requests without a body carry no Content-Type.
  HttpRequest Request(std::string method, const std::string& path, std::string body = {}) const {
    HttpRequest request;
    request.method = std::move(method);
    request.url = options_.address + path;
    request.body = std::move(body);
    request.totalTimeoutMilliseconds = options_.requestTimeoutMilliseconds;
    request.headers.emplace_back("Accept", "application/json");
    if (!request.body.empty()) request.headers.emplace_back("Content-Type", "application/json");
    if (identity_.known())
      request.headers.emplace_back("Authorization", "Bearer " + identity_.token);
    return request;
  }

  ServiceStoreOptions options_;
  ServiceCollections collections_;
  std::unique_ptr<DocumentEngine> local_;
  HttpClientFactory makeHttp_;
  std::shared_ptr<ReplyBook> book_;
  MainThreadQueue net_;  // the worker's own: the HTTP client completes through it
  // Made and released in Run, so the client lives and dies on the worker thread.
  std::unique_ptr<HttpClient> http_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<std::function<void(Core&)>> tasks_;  // guarded by mutex_
  bool stopping_ = false;                         // guarded by mutex_
  bool pushNow_ = false;                          // guarded by mutex_
  bool done_ = false;                             // guarded by mutex_

  // The worker's own.
  Identity identity_;
  // Counts registration, push and fetches alike; while it is above zero, Run polls net_ instead of
  // sleeping until the next due time.
  int inFlight_ = 0;
  // Pump starts nothing while this or pushing_ is set, so registration and pushes never overlap.
  // Fetches are not held back by either.
  bool registering_ = false;
  bool pushing_ = false;
  // Failures in a row. It sets the retry delay, and zero means that the next failure is logged.
  int failures_ = 0;
  // Starts at the clock's epoch, so the first attempt is due immediately.
  Clock::time_point nextAttempt_{};
  std::int64_t nextSequence_ = 1;
  // Mirrors the number of entries in the outbox collection so that waiting and pumping need no
  // disk read. Push sets it again from the entries it actually finds.
  std::size_t outboxSize_ = 0;
  std::string userId_;
  // Held until the outbox is empty, then all answered together by Pushed.
  std::vector<ClosableReply<Result<void>>> pushedWaiters_;
};

// The worker's loop: wait for a task, a due attempt or a poll tick, then run tasks, completions
// and Pump in that order. A change queued by a task can therefore be sent in the same turn.
// Identity and outbox are loaded before the first task, so no task sees an unset sequence counter.
void Core::Run() {
  http_ = makeHttp_(net_);
  LoadIdentity();
  LoadOutbox();
  for (;;) {
    std::deque<std::function<void(Core&)>> taken;
    {
      std::unique_lock lock(mutex_);
      // While a request is under way its answer comes through net_, which nobody signals.
      const Clock::time_point until =
          inFlight_ > 0 ? Clock::now() + std::chrono::milliseconds(5) : NextDue();
      // A timeout is normal and falls through with no tasks, so that answers are collected and due
      // attempts are made.
      wake_.wait_until(lock, until, [this] { return stopping_ || !tasks_.empty() || pushNow_; });
      if (stopping_) break;
      // Swapped out so the tasks run without the mutex; the game's thread can keep posting during
      // a slow disk call.
      taken.swap(tasks_);
      if (pushNow_) {
        pushNow_ = false;
        nextAttempt_ = Clock::now();
      }
    }
    for (auto& task : taken) task(*this);
    net_.RunPending();
    Pump();
  }
  // Requests under way end with the client; their continuations find the game's side closed.
  http_.reset();
  net_.RunPending();
  std::lock_guard lock(mutex_);
  // Set under the mutex, so Stop cannot check the flag and then miss the notification.
  done_ = true;
  finished_.notify_all();
}

Clock::time_point Core::NextDue() const {
  const bool work = !identity_.known() || outboxSize_ > 0;
  // With nothing to send, the hour is only an upper bound, since Post, PushNow and Stop wake the
  // worker sooner.
  if (!work || registering_ || pushing_) return Clock::now() + std::chrono::hours(1);
  return nextAttempt_;
}

// Starts at most one request per call, and only when the retry delay is over. Registration comes
// first because a push needs the token; it happens even when the outbox is empty.
void Core::Pump() {
  if (registering_ || pushing_ || Clock::now() < nextAttempt_) return;
  if (!identity_.known()) {
    Register();
    return;
  }
  if (outboxSize_ > 0) Push();
}

void Core::Register() {
  registering_ = true;
  ++inFlight_;
  http_->Send(Request("POST", "/v1/devices", "{}")).Then([this](const Result<HttpResponse>& got) {
    // Both are reset before any early return; otherwise one failed answer would keep Pump blocked
    // for good.
    --inFlight_;
    registering_ = false;
    if (!got.ok()) return Failed(got.error(), nullptr);
    if (got.value().status != 201) return Failed(Refusal(got.value()), &got.value());
    const JsonNode parsed = ParseJson(BodyText(got.value())).ValueOr({});
    Identity made{parsed["device_id"].AsText(), parsed["token"].AsText()};
    if (made.deviceId.empty() || made.token.empty())
      return Failed("the service's registration has no device id or token", nullptr);
    // Taken into use before it is saved. If saving fails, this session still works with the token,
    // and the next start registers again.
    identity_ = made;
    if (const Result<void> kept = SaveIdentity(); !kept)
      log::Warning(kLog + std::string("the device's token was not kept: ") + kept.error());
    log::Info(kLog + std::string("registered with the service as device ") + identity_.deviceId);
    Succeeded();
    // The service starts the device as a guest: it gets the player's document as it is here.
    if (!userId_.empty()) {
      // The whole present document is queued behind older entries. It already contains their
      // effects, so the service ends up with the local state.
      const Result<DocumentSnapshot> mine = local_->Read(collections_.player, userId_);
      if (mine.ok() && mine.value().exists)
        Enqueue("user", "PUT", DocumentFieldsToJson(mine.value().fields));
    }
  });
}

// Sends the front of the outbox: either one user change or a run of consecutive events. Entries
// event, event, user, event become three requests, of two events, the user change and one event.
// Nothing is deleted until the answer arrives, so an interrupted push is repeated.
void Core::Push() {
  const Result<std::vector<DocumentSnapshot>> waiting = local_->ReadAll(kOutbox);
  if (!waiting.ok()) return Failed("the outbox cannot be read: " + waiting.error(), nullptr);
  outboxSize_ = waiting.value().size();
  // Nothing is left to send, but the waiters still have to be answered.
  if (outboxSize_ == 0) return Pushed({});
  const DocumentSnapshot& first = waiting.value().front();
  std::vector<std::string> ids;
  HttpRequest request;
  if (first.Field("kind").ToText() == "user") {
    ids.push_back(first.id);
    request = Request(first.Field("method").ToText(), "/v1/me", first.Field("body").ToText());
    // The padded id is sent as a plain number, with 42 for an id ending in 0042. It stays the same
    // on every retry, because it comes from the stored entry.
    request.headers.emplace_back("Quorrel-Change", std::to_string(std::stoll(first.id)));
  } else {
    std::string batch = "{\"events\":[";
    for (const DocumentSnapshot& entry : waiting.value()) {
      // Stopping at the first entry that is not an event keeps later events from overtaking a user
      // change.
      if (entry.Field("kind").ToText() != "event" || ids.size() == kEventsPerBatch) break;
      batch += (ids.empty() ? "" : ",") + entry.Field("body").ToText();
      ids.push_back(entry.id);
    }
    batch += "]}";
    request = Request("POST", "/v1/events", std::move(batch));
  }
  pushing_ = true;
  ++inFlight_;
  // The ids are captured by value, so exactly the entries that were sent are removed; those queued
  // during the request stay.
  http_->Send(std::move(request)).Then([this, ids](const Result<HttpResponse>& got) {
    --inFlight_;
    pushing_ = false;
    if (!got.ok()) return Failed(got.error(), nullptr);
    const long status = got.value().status;
    if (status >= 200 && status < 300) {
      Succeeded();
      return Pushed(ids);
    }
    if (status == 401) {
      // The service no longer knows this device (a new database): register again, then push.
      log::Warning(kLog + std::string("the service refused the device's token; registering again"));
      // The outbox is left alone: its entries go out under the new identity once Pump has
      // registered again.
      ForgetIdentity();
      nextAttempt_ = Clock::now();
      return;
    }
    // Any other failure status, such as 500 or 429, goes to Failed below, and the same entries are
    // sent again later.
    if (status == 400 || status == 404 || status == 413 || status == 422) {
      // Sending it again would be refused again, and hold back every change behind it.
      log::Warning(kLog + std::string("the service refused a change, which is dropped: ") +
                   Refusal(got.value()));
      // The service did answer, so the retry delay is cleared and the next change can follow at
      // once.
      Succeeded();
      return Pushed(ids);
    }
    Failed(Refusal(got.value()), &got.value());
  });
}

void Core::Pushed(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (Result<bool> removed = local_->Delete(kOutbox, id); !removed.ok())
      log::Warning(kLog + std::string("an acknowledged change stays in the outbox: ") +
                   removed.error());
    else if (outboxSize_ > 0)
      --outboxSize_;
  }
  // Waiters are answered only when nothing is left; entries queued while the request was under way
  // keep them waiting.
  if (outboxSize_ > 0) return;
  std::vector<ClosableReply<Result<void>>> waiting;
  waiting.swap(pushedWaiters_);
  for (auto& reply : waiting) reply.Set(Result<void>{});
}

// Sets the time of the next attempt, doubling the delay with each failure in a row. With a first
// delay of 1000 and a longest of 60000, failures 1, 2 and 3 wait 1000, 2000 and 4000 milliseconds,
// and the seventh reaches 64000 and is cut to 60000. The response is null when there is no answer
// whose headers could be read.
void Core::Failed(const std::string& why, const HttpResponse* response) {
  // Only the first failure of a run is logged, so a long time offline does not fill the log.
  if (failures_ == 0) log::Warning(kLog + std::string("the service cannot be reached: ") + why);
  ++failures_;
  std::int64_t delay = options_.firstRetryMilliseconds;
  // Doubling ends once the longest delay is reached, so a long run of failures cannot overflow the
  // value.
  for (int i = 1; i < failures_ && delay < options_.longestRetryMilliseconds; ++i) delay *= 2;
  delay = std::min<std::int64_t>(delay, options_.longestRetryMilliseconds);
  if (response != nullptr) {
    const std::string retryAfter = response->Header("Retry-After");
    // Accepts one to five digits, which std::stoll can always convert; the header's date form is
    // ignored. The value is in seconds, so "120" gives 120000 milliseconds. It can lengthen the
    // delay beyond the longest retry but never shorten it.
    if (!retryAfter.empty() && retryAfter.find_first_not_of("0123456789") == std::string::npos &&
        retryAfter.size() < 6)
      delay = std::max<std::int64_t>(delay, std::stoll(retryAfter) * 1000);
  }
  nextAttempt_ = Clock::now() + std::chrono::milliseconds(delay);
}

void Core::RememberUser(std::string_view id) {
  // Called for each read or change of the player's document, so an unchanged id must not cost a
  // disk write.
  if (id.empty() || userId_ == id) return;
  userId_ = std::string(id);
  (void)local_->Update(kState, "outbox", {{"user_id", DocumentValue::Text(userId_)}});
}

// Runs after the local change has succeeded. If storing the entry fails, the change stays local
// and is not sent; its number is skipped, which does no harm because only the order matters.
void Core::Enqueue(const char* kind, const char* method, std::string body) {
  const std::int64_t sequence = nextSequence_++;
  // The counter is kept before the entry, so a crash between the two never reuses a number.
  DocumentFields state{{"next_sequence", DocumentValue::Integer(nextSequence_)}};
  // The state document is written as a whole here, so the user's id goes in again beside the
  // counter.
  if (!userId_.empty()) state["user_id"] = DocumentValue::Text(userId_);
  Result<void> kept = local_->Write(kState, "outbox", state);
  if (kept.ok())
    kept = local_->Write(kOutbox, Sequence(sequence),
                         {{"kind", DocumentValue::Text(kind)},
                          {"method", DocumentValue::Text(method)},
                          {"body", DocumentValue::Text(std::move(body))}});
  if (!kept.ok()) {
    log::Warning(kLog + std::string("a change was not put in the outbox: ") + kept.error());
    return;
  }
  // Counted only when the entry is stored, since WhenPushed waits for this number to reach zero.
  ++outboxSize_;
}

void Core::LoadOutbox() {
  const Result<DocumentSnapshot> state = local_->Read(kState, "outbox");
  if (state.ok() && state.value().exists) {
    nextSequence_ = std::max<std::int64_t>(1, state.value().Field("next_sequence").integer());
    userId_ = state.value().Field("user_id").ToText();
  }
  const Result<std::vector<DocumentSnapshot>> waiting = local_->ReadAll(kOutbox);
  if (!waiting.ok()) return;
  outboxSize_ = waiting.value().size();
  // The higher of the two wins: a stored counter of 7 with a last entry of 9 continues at 10, so a
  // waiting entry is never overwritten.
  if (!waiting.value().empty())
    nextSequence_ =
        std::max<std::int64_t>(nextSequence_, std::stoll(waiting.value().back().id) + 1);
  if (outboxSize_ > 0)
    log::Info(Format("{0}{1} change(s) from before wait for the service", kLog, outboxSize_));
}

// Every early return leaves the identity unknown, which makes Pump register the device anew.
void Core::LoadIdentity() {
  const std::string path = IdentityPath();
  if (!files::Exists(path)) return;
  const Result<std::string> text = files::ReadText(path, 64 * 1024);
  if (!text) {
    log::Warning(kLog + text.error());
    return;
  }
  // Only the player may read the token: a file that others can read is narrowed first.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && (status.st_mode & 077) != 0) chmod(path.c_str(), 0600);
  const JsonNode parsed = ParseJson(text.value()).ValueOr({});
  // A token is the service's own: one kept for another address is not sent here.
  if (parsed["service"].AsText() != options_.address) return;
  identity_ = {parsed["device_id"].AsText(), parsed["token"].AsText()};
}

// Writes a temporary file and renames it over the real one, so a reader finds either the old or
// the new content, never half of it. The address is stored too, because LoadIdentity compares it.
Result<void> Core::SaveIdentity() {
  std::string text = "{\"service\":\"";
  AppendJsonEscaped(text, options_.address);
  text += "\",\"device_id\":\"";
  AppendJsonEscaped(text, identity_.deviceId);
  text += "\",\"token\":\"";
  AppendJsonEscaped(text, identity_.token);
  text += "\"}\n";
  (void)files::CreateFolders(options_.dataFolder);  // a missing folder fails the open below
  const std::string path = IdentityPath();
  const std::string temporary = path + ".tmp";
  // A temporary file left by an earlier crash would make the O_EXCL open below fail.
  unlink(temporary.c_str());
  const int file =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return Error{"cannot write " + temporary};
  // A short write counts as a failure. The data is synced before the rename, so a crash cannot
  // leave the final name on unwritten content.
  const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       fchmod(file, 0600) == 0 && fsync(file) == 0;
  close(file);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return Error{"cannot write " + path};
  }
  return {};
}

// The file goes too, or the next start would load the refused token again.
void Core::ForgetIdentity() {
  identity_ = {};
  files::Remove(IdentityPath());
}

// Asks the service and sets the reply exactly once: with what `take` makes of the answer, else
// with `fallback`. A transport error, a failure status, broken JSON and a nullopt from `take` all
// lead to the fallback. Fetches ignore the retry delay and do not count as failures for it.
template <typename T>
void Core::Fetch(const std::string& path, std::function<std::optional<T>(const JsonNode&)> take,
                 std::function<T()> fallback, ClosableReply<T> reply) {
  ++inFlight_;
  http_->Send(Request("GET", path))
      .Then([this, take, fallback, reply](const Result<HttpResponse>& got) {
        --inFlight_;
        if (got.ok() && got.value().ok()) {
          const Result<JsonNode> parsed = ParseJson(BodyText(got.value()));
          if (parsed.ok()) {
            if (std::optional<T> value = take(parsed.value())) return reply.Set(std::move(*value));
          }
        }
        reply.Set(fallback());
      });
}

// Answers of the service as documents, each kept in the local store for the next time it
// cannot be reached.
std::optional<Result<DocumentSnapshot>> TakeConfig(Core& core, const JsonNode& root) {
  Result<DocumentFields> fields = DocumentFieldsFromJson(root);
  // An answer of the wrong shape makes Fetch fall back and leaves the stored copy as it was.
  if (!fields.ok()) return std::nullopt;
  const ServiceCollections& names = core.collections();
  (void)core.local().Write(names.config, names.configDocument, fields.value());
  return Result<DocumentSnapshot>(
      DocumentSnapshot{names.configDocument, true, std::move(fields).value()});
}

using Snapshots = std::vector<DocumentSnapshot>;

// Accepts the list whole or not at all: one entry without an id or with unusable fields rejects
// the answer before the local store is touched.
std::optional<Result<Snapshots>> TakePromotions(Core& core, const JsonNode& root) {
  if (!root["promotions"].IsArray()) return std::nullopt;
  Snapshots entries;
  for (const JsonNode& entry : root["promotions"].Elements()) {
    const std::string id = entry["id"].AsText();
    std::vector<JsonNode::Member> members;
    // The id becomes the document's name, so it is left out of the fields.
    for (const auto& member : entry.Members())
      if (member.first != "id") members.push_back(member);
    Result<DocumentFields> fields =
        DocumentFieldsFromJson(JsonNode::MakeObject(std::move(members)));
    if (id.empty() || !fields.ok()) return std::nullopt;
    entries.push_back({id, true, std::move(fields).value()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DocumentSnapshot& a, const DocumentSnapshot& b) { return a.id < b.id; });
  DocumentEngine& local = core.local();
  const std::string& promotions = core.collections().promotions;
  // Drops stored promotions that the service no longer lists. With a, b and c stored and b, c and
  // d received, a is deleted and the other three are written below.
  if (Result<Snapshots> kept = local.ReadAll(promotions); kept.ok()) {
    for (const DocumentSnapshot& old : kept.value()) {
      const bool stays = std::any_of(entries.begin(), entries.end(),
                                     [&](const DocumentSnapshot& e) { return e.id == old.id; });
      if (!stays) (void)local.Delete(promotions, old.id);
    }
  }
  for (const DocumentSnapshot& entry : entries)
    (void)local.Write(promotions, entry.id, entry.fields);
  return Result<Snapshots>(std::move(entries));
}

// The leaderboard's entries as documents named by rank. Besides "rank" an entry's members are
// fields of the player's document under their own names: its texts, and `rankedField` as a
// whole number.
std::optional<Snapshots> LeaderboardEntries(const JsonNode& root, const std::string& rankedField,
                                            std::size_t limit) {
  // Also catches the empty node that stands in for a cached text that does not parse.
  if (!root["entries"].IsArray()) return std::nullopt;
  Snapshots entries;
  for (const JsonNode& entry : root["entries"].Elements()) {
    if (entries.size() == limit) break;
    DocumentFields fields;
    for (const auto& [name, value] : entry.Members())
      if (name != "rank" && value.IsString()) fields[name] = DocumentValue::Text(value.AsText());
    // Set after the loop, so the number replaces a text of the same name.
    fields[rankedField] = DocumentValue::Integer(entry[rankedField].AsLong());
    // The name is the position in the list, starting at "1"; the entry's own "rank" is not read.
    entries.push_back({std::to_string(entries.size() + 1), true, std::move(fields)});
  }
  return entries;
}

// The game's side. Its methods touch no disk or network themselves: each posts a task to the
// worker and returns a future that is completed through the game's queue.
class ServiceStore final : public ServiceDocumentStore {
 public:
  ServiceStore(ServiceStoreOptions options, ServiceCollections collections,
               std::unique_ptr<DocumentEngine> local, HttpClientFactory http,
               MainThreadQueue& queue)
      : queue_(queue),
        quitWait_(options.quitWaitMilliseconds),
        book_(std::make_shared<ReplyBook>()),
        core_(std::make_shared<Core>(std::move(options), std::move(collections), std::move(local),
                                     std::move(http), book_)) {
    // The thread holds its own reference to the core, so a detached worker outlives this object
    // without dangling.
    worker_ = std::thread([core = core_] { core->Run(); });
  }

  // The book is closed first, so no late reply reaches the game while the worker winds down. The
  // thread must then be joined or detached, because destroying a joinable std::thread ends the
  // program.
  ~ServiceStore() override {
    book_->Close();
    if (core_->Stop(quitWait_)) {
      worker_.join();
    } else {
      // Still in a store call: what the game changed is on disk already, so quit without it.
      log::Warning(std::string(kLog) +
                   "the store's worker did not stop in time and is left behind");
      worker_.detach();
    }
  }

  Future<DependencyReport> CheckDependencies() override {
    Promise<DependencyReport> promise(queue_);
    // Built by hand rather than with Make, because a report cannot be made from an Error. Only the
    // local engine is asked, so being offline does not show up here.
    ClosableReply<DependencyReport> reply(book_, promise,
                                          {DependencyStatus::UnavailableOther, kClosedError});
    core_->Post([reply](Core& core) { reply.Set(core.local().CheckDependencies()); });
    return promise.GetFuture();
  }

  Future<Result<DocumentSnapshot>> Read(std::string collection, std::string id) override {
    auto [promise, made] = Make<Result<DocumentSnapshot>>();
    // Copied because C++17 does not let a lambda capture a structured binding.
    auto reply = made;
    core_->Post([reply, collection, id](Core& core) {
      const ServiceCollections& names = core.collections();
      if (collection == names.config && id == names.configDocument) {
        core.Fetch<Result<DocumentSnapshot>>(
            "/v1/config", [&core](const JsonNode& root) { return TakeConfig(core, root); },
            [&core, collection, id] { return core.local().Read(collection, id); }, reply);
        return;
      }
      // Remembered even on a read, so that a later registration knows which document to send.
      if (collection == names.player) core.RememberUser(id);
      reply.Set(core.local().Read(collection, id));
    });
    return promise.GetFuture();
  }

  // The reply tells how the local write went and does not wait for the service; WhenPushed is
  // there for that. Only player and event documents are queued, and only after the local write
  // succeeded.
  Future<Result<void>> Write(std::string collection, std::string id,
                             DocumentFields fields) override {
    auto [promise, made] = Make<Result<void>>();
    auto reply = made;
    core_->Post([reply, collection, id, fields](Core& core) {
      Result<void> written = core.local().Write(collection, id, fields);
      if (written.ok() && collection == core.collections().player) {
        core.RememberUser(id);
        core.Enqueue("user", "PUT", DocumentFieldsToJson(fields));
      } else if (written.ok() && collection == core.collections().events) {
        DocumentFields event = fields;
        event.erase("device_id");  // the service names the device itself
        // Events travel together in one body, so each has to carry its own id.
        event["id"] = DocumentValue::Text(id);
        core.Enqueue("event", "POST", DocumentFieldsToJson(event));
      }
      reply.Set(std::move(written));
    });
    return promise.GetFuture();
  }

  Future<Result<void>> Update(std::string collection, std::string id,
                              DocumentFields fields) override {
    auto [promise, made] = Make<Result<void>>();
    auto reply = made;
    core_->Post([reply, collection, id, fields](Core& core) {
      Result<void> updated = core.local().Update(collection, id, fields);
      if (updated.ok() && collection == core.collections().player) {
        core.RememberUser(id);
        // Only the changed fields are sent, as a PATCH. Updates in other collections, events
        // included, stay local.
        core.Enqueue("user", "PATCH", DocumentFieldsToJson(fields));
      }
      reply.Set(std::move(updated));
    });
    return promise.GetFuture();
  }

  Future<Result<Snapshots>> ReadAll(std::string collection, std::size_t limit) override {
    auto [promise, made] = Make<Result<Snapshots>>();
    auto reply = made;
    core_->Post([reply, collection, limit](Core& core) {
      if (collection == core.collections().promotions) {
        core.Fetch<Result<Snapshots>>(
            "/v1/promotions",
            [&core, limit](const JsonNode& root) -> std::optional<Result<Snapshots>> {
              std::optional<Result<Snapshots>> taken = TakePromotions(core, root);
              // Cut only after TakePromotions has stored the full list, so a small limit does not
              // shrink the local copy.
              if (taken && taken->ok() && taken->value().size() > limit)
                taken->value().resize(limit);
              return taken;
            },
            [&core, collection, limit] { return core.local().ReadAll(collection, limit); }, reply);
        return;
      }
      reply.Set(core.local().ReadAll(collection, limit));
    });
    return promise.GetFuture();
  }

  Future<Result<Snapshots>> QueryTop(std::string collection, std::string field,
                                     std::size_t limit) override {
    auto [promise, made] = Make<Result<Snapshots>>();
    auto reply = made;
    core_->Post([reply, collection, field, limit](Core& core) {
      const ServiceCollections& names = core.collections();
      // Only the player ranking with a limit from 1 to 100 is asked of the service; every other
      // query is answered locally.
      if (collection != names.player || field != names.rankedField || limit < 1 || limit > 100) {
        reply.Set(core.local().QueryTop(collection, field, limit));
        return;
      }
      core.Fetch<Result<Snapshots>>(
          "/v1/leaderboard?limit=" + std::to_string(limit),
          [&core, limit](const JsonNode& root) -> std::optional<Result<Snapshots>> {
            std::optional<Snapshots> entries =
                LeaderboardEntries(root, core.collections().rankedField, limit);
            if (!entries) return std::nullopt;
            (void)core.local().Write(kCache, "leaderboard",
                                     {{"json", DocumentValue::Text(root.ToJson())}});
            return Result<Snapshots>(std::move(*entries));
          },
          [&core, collection, field, limit]() -> Result<Snapshots> {
            // The last leaderboard read, else what this machine holds.
            const Result<DocumentSnapshot> kept = core.local().Read(kCache, "leaderboard");
            // The cache holds the service's raw JSON, so the same conversion runs again with this
            // call's own limit.
            if (kept.ok() && kept.value().exists) {
              const JsonNode parsed = ParseJson(kept.value().Field("json").ToText()).ValueOr({});
              if (std::optional<Snapshots> entries =
                      LeaderboardEntries(parsed, core.collections().rankedField, limit))
                return std::move(*entries);
            }
            return core.local().QueryTop(collection, field, limit);
          },
          reply);
    });
    return promise.GetFuture();
  }

  Future<Result<void>> WhenPushed() override {
    auto [promise, made] = Make<Result<void>>();
    auto reply = made;
    core_->Post([reply](Core& core) { core.WhenPushed(reply); });
    return promise.GetFuture();
  }

  void PushNow() override { core_->PushNow(); }

 private:
  template <typename T>
  std::pair<Promise<T>, ClosableReply<T>> Make() {
    Promise<T> promise(queue_);
    // The value for a closed store is built from an Error, so T has to be a Result type.
    ClosableReply<T> reply(book_, promise, T(Error{kClosedError}));
    return {promise, reply};
  }

  MainThreadQueue& queue_;
  std::chrono::milliseconds quitWait_;
  // Declared before core_, whose initializer passes it on; members are initialized in this order.
  std::shared_ptr<ReplyBook> book_;
  std::shared_ptr<Core> core_;
  std::thread worker_;
};

}  // namespace

// Trailing slashes are removed because request paths begin with one, and because the saved
// identity is matched against the exact address text.
std::unique_ptr<ServiceDocumentStore> MakeServiceDocumentStore(
    ServiceStoreOptions options, ServiceCollections collections,
    std::unique_ptr<DocumentEngine> local, HttpClientFactory http, MainThreadQueue& queue) {
  while (!options.address.empty() && options.address.back() == '/') options.address.pop_back();
  return std::make_unique<ServiceStore>(std::move(options), std::move(collections),
                                        std::move(local), std::move(http), queue);
}

// A non-empty environment variable wins over the setting. An empty result is a success and means
// that no address was given, while an unusable address is an error.
Result<std::string> ChooseServiceAddress(std::string_view setting) {
  const char* variable = std::getenv(kServiceAddressVariable);
  std::string address = variable != nullptr && *variable != '\0' ? variable : std::string(setting);
  if (address.empty()) return address;
  while (address.back() == '/') address.pop_back();
  if (const Result<void> usable = CheckWebAddress(address); !usable)
    return Error{"the service address " + address + " cannot be used: " + usable.error()};
  const std::size_t scheme = address.find("://");
  // The search starts behind "://", so the scheme's own slashes do not count. Trailing slashes are
  // already gone, so any slash found here begins a path.
  if (address.find('/', scheme + 3) != std::string::npos || address.find('?') != std::string::npos)
    return Error{"the service address " + address + " names a path; give only http(s)://HOST:PORT"};
  return address;
}

}  // namespace quorrel
