// The game's store over the real service: local first, an outbox that nothing loses across a
// restart of the service, a start without it or a quit, and a quit that never waits on it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <future>

#include "platform/curl/curl_http_client.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/service/service_document_store.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "store_schema/game_schema.h"
#include "store_schema/game_service_collections.h"
#include "tests/common/await_future.h"
#include "tests/server/running_service.h"

namespace quorrel {
namespace {

using testing::AwaitFuture;
using testing::RunningService;
using testing::TempFolder;

// Names the player's document in the game's own store. ServiceStars never sends it, as the service
// is asked by token alone.
constexpr const char* kMe = "this-machine";

// Each test has one folder and one queue. Stores opened one after another in the same test share
// documents.db and the device file, which is how a restart of the game is played.
class ServiceStoreTest : public ::testing::Test {
 protected:
  // The retry delays of 10 to 100 ms keep the waits for a returning service short. The request
  // time-out of 5000 ms has to stay above the 4 seconds the quitting test allows, or that test
  // could no longer tell a quit that waits for a request from one that does not.
  std::unique_ptr<ServiceDocumentStore> Open(const std::string& address) {
    ServiceStoreOptions options;
    options.address = address;
    options.dataFolder = folder_.path();
    options.requestTimeoutMilliseconds = 5000;
    options.firstRetryMilliseconds = 10;
    options.longestRetryMilliseconds = 100;
    SqliteStoreOptions local;
    local.path = folder_.File("documents.db");
    return MakeServiceDocumentStore(
        options, GameServiceCollections(), MakeSqliteDocumentEngine(local),
        [](MainThreadQueue& queue) { return MakeCurlHttpClient(HttpSettings{}, queue); }, queue_);
  }

  // T must be constructible from an Error, as a Result is. A future that never becomes ready is
  // recorded as a failure and turned into "no result", so Get is not called on it and the test can
  // go on.
  template <typename T>
  T Await(const Future<T>& future) {
    EXPECT_TRUE(AwaitFuture(queue_, future));
    return future.Ready() ? future.Get() : T(Error{"no result"});
  }

  // The start of the game's chain: the player's document, made on first run.
  void StartLikeTheGame(ServiceDocumentStore& store) {
    const Result<DocumentSnapshot> read = Await(store.Read("users", kMe));
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_TRUE(read.ok()) << read.error();
    // A document that is already there is left alone, since writing it again would put totalStars
    // back to 0.
    if (!read.value().exists) {
      const Result<void> made = Await(store.Write(
          "users", kMe,
          {{"userName", DocumentValue::Text("Guest")}, {"totalStars", DocumentValue::Integer(0)}}));
      ASSERT_TRUE(made.ok()) << made.error();
    }
  }

  // Success here means the store took the change, not that the service has it: it is expected with
  // the service stopped too. Await WhenPushed before asking the service for the total.
  void PushStars(ServiceDocumentStore& store, int stars) {
    const Result<void> updated =
        Await(store.Update("users", kMe, {{"totalStars", DocumentValue::Integer(stars)}}));
    ASSERT_TRUE(updated.ok()) << updated.error();
  }

  // The device's document as the service holds it, asked with the token the game kept.
  int ServiceStars(const RunningService& service) {
    const JsonNode identity =
        ParseJson(files::ReadText(folder_.File(kServiceDeviceFile)).ValueOr("")).ValueOr({});
    httplib::Client client = service.Client();
    const httplib::Result me =
        client.Get("/v1/me", {{"Authorization", "Bearer " + identity["token"].AsText()}});
    // No response at all makes `me` false, so that is tested before the status is read. The -1 is
    // a total no test expects, so a failed request cannot pass for a score.
    if (!me || me->status != 200) return -1;
    return ParseJson(me->body).ValueOr({})["totalStars"].AsInt();
  }

  TempFolder folder_;
  // Open hands it to every store and Await to AwaitFuture. As a fixture member it outlives the
  // stores, which are locals of the test bodies.
  MainThreadQueue queue_;
};

TEST_F(ServiceStoreTest, ACompletionPushesTheStarTotalAndTheTokenIsThePlayersAlone) {
  RunningService service;
  auto store = Open(service.address());
  StartLikeTheGame(*store);
  PushStars(*store, 3);
  ASSERT_TRUE(Await(store->WhenPushed()).ok());
  EXPECT_EQ(ServiceStars(service), 3);

  struct stat status {};
  ASSERT_EQ(stat(folder_.File(kServiceDeviceFile).c_str(), &status), 0);
  // The mask drops the file type bits from st_mode; 0600 lets the owner read and write and gives
  // group and others nothing.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const Result<std::vector<DocumentSnapshot>> top =
      Await(store->QueryTop("users", "totalStars", 5));
  ASSERT_TRUE(top.ok()) << top.error();
  ASSERT_EQ(top.value().size(), 1u);
  EXPECT_EQ(top.value()[0].Field("totalStars").ToInt32(), 3);
  // The configuration and promotions come from the service.
  const Result<DocumentSnapshot> config = Await(store->Read("remote_data", "android_data"));
  ASSERT_TRUE(config.ok());
  EXPECT_TRUE(config.value().HasField("test_flight"));
  const Result<std::vector<DocumentSnapshot>> promotions = Await(store->ReadAll("native_ads_data"));
  ASSERT_TRUE(promotions.ok());
  EXPECT_EQ(promotions.value().size(), 3u);
}

TEST_F(ServiceStoreTest, AServiceRestartedWhileTheGameRunsGetsTheTotalAfterwards) {
  RunningService service;
  auto store = Open(service.address());
  StartLikeTheGame(*store);
  PushStars(*store, 1);
  ASSERT_TRUE(Await(store->WhenPushed()).ok());
  // Taken while the total is still 1, to compare with the read made during the outage.
  const auto before = Await(store->QueryTop("users", "totalStars", 5));

  service.Stop();
  PushStars(*store, 2);  // the player goes on: the save and the local copy say 2
  const Result<DocumentSnapshot> local = Await(store->Read("users", kMe));
  EXPECT_EQ(local.value().Field("totalStars").ToInt32(), 2);
  // While the service is away the last leaderboard read is shown.
  const auto whileDown = Await(store->QueryTop("users", "totalStars", 5));
  ASSERT_TRUE(whileDown.ok());
  // Equal to the read from before the stop, so the change to 2 made since then does not show in
  // the leaderboard, though the local document has it.
  EXPECT_EQ(whileDown.value(), before.value());

  service.Start();
  // No new change is made after the restart, so the 2 that arrives is the one the store kept.
  ASSERT_TRUE(Await(store->WhenPushed()).ok());
  EXPECT_EQ(ServiceStars(service), 2);
}

TEST_F(ServiceStoreTest, APushMadeWhileTheServiceIsDownArrivesAtTheNextStart) {
  RunningService service;
  // Both stores are opened with this address, so the test relies on Start bringing the service
  // back at the same one.
  const std::string address = service.address();
  service.Stop();
  {
    auto store = Open(address);
    StartLikeTheGame(*store);
    PushStars(*store, 4);
    const Result<void> event = Await(store->Write(
        kAnalyticsCollection, "e-1",
        {{"name", DocumentValue::Text("level_btn")}, {"time_ms", DocumentValue::Integer(1)}}));
    ASSERT_TRUE(event.ok());
  }  // the player quits with the service still down
  service.Start();
  // This store is given no document and no stars, so the 4 can only come from what the first store
  // left in the folder.
  auto store = Open(address);
  ASSERT_TRUE(Await(store->WhenPushed()).ok());
  EXPECT_EQ(ServiceStars(service), 4);
  store.reset();
  // Stopped before its database is opened directly below, so the service is not writing while the
  // test reads.
  service.Stop();
  SqliteStoreOptions options;
  // Drops the first seven characters of the store address and opens the rest as a path; a prefix
  // of another length would need another number here.
  options.path = service.storeAddress().substr(7);
  auto serviceStore = MakeSqliteDocumentEngine(options);
  const auto events = serviceStore->ReadAll(kAnalyticsCollection);
  ASSERT_TRUE(events.ok());
  // Exactly one event: it was neither lost by the quit nor stored twice by the later push.
  ASSERT_EQ(events.value().size(), 1u);
  EXPECT_EQ(events.value()[0].Field("name").ToText(), "level_btn");
}

// Takes connections and never answers them.
class SilentServer {
 public:
  SilentServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind takes any free one; getsockname then reads back which, in
    // network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(socket_, 16);
    socklen_t length = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      // Accepted sockets are kept open in held_, because closing one would tell the client that
      // the wait is over. The loop ends when accept fails, which the destructor brings about.
      for (int taken; (taken = accept(socket_, nullptr, nullptr)) >= 0;) held_.push_back(taken);
    });
  }
  // The shutdown wakes the thread out of accept. The join must come before held_ is read, as the
  // thread appends to it without a lock.
  ~SilentServer() {
    shutdown(socket_, SHUT_RDWR);
    close(socket_);
    thread_.join();
    for (int held : held_) close(held);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_ = -1;
  int port_ = 0;
  std::vector<int> held_;
  std::thread thread_;
};

TEST_F(ServiceStoreTest, QuittingWhileTheServiceNeverAnswersEndsAtOnceWithEverythingKeptLocally) {
  SilentServer silent;
  auto store = Open(silent.address());
  StartLikeTheGame(*store);
  // This update and the creation of the document just before it are the two changes counted in the
  // outbox at the end.
  PushStars(*store, 6);
  auto leaderboard = store->QueryTop("users", "totalStars", 5);  // waits on the silent server
  // The quit itself: it must end, well before the requests' own time-out.
  auto quit = std::async(std::launch::async, [&] { store.reset(); });
  // If the quit takes longer, the ASSERT leaves the test, but the destructor of `quit` still waits
  // for its thread, so `store` is not destroyed while the lambda uses it.
  ASSERT_EQ(quit.wait_for(std::chrono::seconds(4)), std::future_status::ready);
  // The store was closed on another thread; what it left in the queue is run here, before the
  // leaderboard future is looked at.
  queue_.RunPending();
  ASSERT_TRUE(leaderboard.Ready());
  EXPECT_EQ(leaderboard.Get().error(), "the document store was closed");

  SqliteStoreOptions options;
  options.path = folder_.File("documents.db");
  auto local = MakeSqliteDocumentEngine(options);
  EXPECT_EQ(local->Read("users", kMe).value().Field("totalStars").ToInt32(), 6);
  // Both changes wait for the next start.
  EXPECT_EQ(local->ReadAll("service_outbox").value().size(), 2u);
}

}  // namespace
}  // namespace quorrel
