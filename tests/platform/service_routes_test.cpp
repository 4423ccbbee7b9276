// The store over the game service routes the collections it is given, and only those, to the
// service's API; the service's own tests (tests/server/) run it with the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/null/memory_document_store.h"
#include "platform/null/recording_http_client.h"
#include "platform/service/service_document_store.h"
#include "tests/common/await_future.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

constexpr const char* kService = "http://service.test";

HttpResponse Json(long status, const std::string& text) {
  return HttpResponse{status, std::vector<std::uint8_t>(text.begin(), text.end()), ""};
}

// The recording client, keeping what was sent where the test reads it once the store is gone.
class LoggedHttpClient final : public HttpClient {
 public:
  LoggedHttpClient(MainThreadQueue& queue, std::shared_ptr<std::vector<std::string>> sent)
      : inner_(queue), sent_(std::move(sent)) {}
  Future<Result<HttpResponse>> Get(std::string url) override { return inner_.Get(url); }
  Future<Result<HttpResponse>> Send(HttpRequest request) override {
    sent_->push_back(request.method + " " + request.url.substr(std::string(kService).size()));
    return inner_.Send(std::move(request));
  }
  RecordingHttpClient& inner() { return inner_; }

 private:
  RecordingHttpClient inner_;
  std::shared_ptr<std::vector<std::string>> sent_;
};

TEST(ServiceRoutes, StandForTheCollectionsTheStoreIsGivenAndNoOthers) {
  MainThreadQueue queue;
  testing::TempFolder folder;
  ServiceStoreOptions options;
  options.address = kService;
  options.dataFolder = folder.path();
  options.firstRetryMilliseconds = 10;
  options.longestRetryMilliseconds = 100;
  const ServiceCollections names{.player = "players",
                                 .rankedField = "score",
                                 .config = "settings",
                                 .configDocument = "main",
                                 .promotions = "ads",
                                 .events = "log"};
  auto sent = std::make_shared<std::vector<std::string>>();
  auto store = MakeServiceDocumentStore(
      options, names, MakeMemoryDocumentEngine(),
      [sent](MainThreadQueue& worker) {
        auto logged = std::make_unique<LoggedHttpClient>(worker, sent);
        RecordingHttpClient* http = &logged->inner();
        const std::string at = kService;
        http->Answer(at + "/v1/devices", Json(201, R"({"device_id":"d1","token":"t1"})"));
        http->Answer(at + "/v1/config", Json(200, R"({"bundle_code":7})"));
        http->Answer(at + "/v1/promotions",
                     Json(200, R"({"promotions":[{"id":"p1","game_name":"G"}]})"));
        http->Answer(at + "/v1/leaderboard?limit=5",
                     Json(200, R"({"entries":[{"rank":1,"name":"Ada","score":9}]})"));
        http->Answer(at + "/v1/me", Json(200, "{}"));
        http->Answer(at + "/v1/events", Json(200, "{}"));
        return logged;
      },
      queue);
  const auto await = [&](const auto& future) {
    EXPECT_TRUE(testing::AwaitFuture(queue, future));
    return future.Get();
  };

  // Collections the store was not given stay local: nothing goes out, nothing comes in.
  EXPECT_TRUE(await(store->Write("users", "me", {{"totalStars", DocumentValue::Integer(1)}})).ok());
  EXPECT_TRUE(await(store->WhenPushed()).ok()) << "nothing waits in the outbox";
  EXPECT_FALSE(await(store->Read("remote_data", "android_data")).value().exists);
  const Result<std::vector<DocumentSnapshot>> local =
      await(store->QueryTop("users", "totalStars", 5));
  ASSERT_EQ(local.value().size(), 1u);
  EXPECT_EQ(local.value()[0].id, "me");

  // The given ones: the configuration, the promotions and the leaderboard from the service.
  EXPECT_EQ(await(store->Read("settings", "main")).value().Field("bundle_code"),
            DocumentValue::Integer(7));
  const Result<std::vector<DocumentSnapshot>> ads = await(store->ReadAll("ads", 10));
  ASSERT_EQ(ads.value().size(), 1u);
  EXPECT_EQ(ads.value()[0].Field("game_name"), DocumentValue::Text("G"));
  const Result<std::vector<DocumentSnapshot>> top = await(store->QueryTop("players", "score", 5));
  ASSERT_EQ(top.value().size(), 1u);
  EXPECT_EQ(top.value()[0].fields, (DocumentFields{{"name", DocumentValue::Text("Ada")},
                                                   {"score", DocumentValue::Integer(9)}}));
  // The player's document and the events go out, and the service acknowledges them.
  EXPECT_TRUE(await(store->Write("players", "me", {{"score", DocumentValue::Integer(3)}})).ok());
  EXPECT_TRUE(await(store->Write("log", "e1", {{"name", DocumentValue::Text("x")}})).ok());
  EXPECT_TRUE(await(store->WhenPushed()).ok());

  store.reset();  // its worker is done with the client
  std::sort(sent->begin(), sent->end());
  EXPECT_EQ(*sent, (std::vector<std::string>{"GET /v1/config", "GET /v1/leaderboard?limit=5",
                                             "GET /v1/promotions", "POST /v1/devices",
                                             "POST /v1/events", "PUT /v1/me"}));
}

}  // namespace
}  // namespace quorrel
