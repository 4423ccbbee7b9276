// The service's API as a device and an operator see it: what each route answers, repeated
// changes and events, the cache, the connection cap, time-outs, and the program's shutdown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/document.h"
#include "platform/files.h"
#include "platform/json.h"
#include "server/request_rules.h"
#include "tests/server/running_service.h"

namespace quorrel {
namespace {

using testing::RunningService;
using testing::TempFolder;

// Registers a fresh device and gives the header that its later requests need. When no answer came,
// empty text is parsed instead, so the failure shows as failed expectations and not as a
// dereferenced null result.
httplib::Headers Register(httplib::Client& client) {
  const httplib::Result answer = client.Post("/v1/devices", "", "application/json");
  EXPECT_TRUE(answer);
  const JsonNode parsed = ParseJson(answer ? answer->body : "").ValueOr({});
  EXPECT_EQ(parsed["device_id"].AsText().size(), 32u);
  return {{"Authorization", "Bearer " + parsed["token"].AsText()}};
}

TEST(ServiceApi, TheSharedDocumentsAndTheLeaderboardAsTheGameReadsThem) {
  RunningService service;
  httplib::Client client = service.Client();
  const httplib::Result config = client.Get("/v1/config");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->status, 200);
  EXPECT_EQ(config->get_header_value("Content-Type"), "application/json");
  EXPECT_TRUE(ParseJson(config->body).ValueOr({})["test_flight"].IsBool()) << config->body;

  const httplib::Result promotions = client.Get("/v1/promotions");
  ASSERT_TRUE(promotions);
  const JsonNode parsedPromotions = ParseJson(promotions->body).ValueOr({});
  const JsonNode& entries = parsedPromotions["promotions"];
  ASSERT_EQ(entries.Count(), 3u) << promotions->body;
  EXPECT_EQ(entries[0]["id"].AsText(), "promo_1");
  EXPECT_FALSE(entries[0]["img_url"].AsText().empty());

  // The totals are sent out of order, so the ranking below cannot come from the order of arrival:
  // of 5, 9 and 2, a limit of 2 leaves 9 and then 5. No device sets a name, so each appears as
  // Guest.
  for (int stars : {5, 9, 2}) {
    httplib::Headers device = Register(client);
    ASSERT_TRUE(client.Patch("/v1/me", device, "{\"totalStars\":" + std::to_string(stars) + "}",
                             "application/json"));
  }
  const httplib::Result top = client.Get("/v1/leaderboard?limit=2");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->body, R"({"entries":[{"rank":1,"userName":"Guest","totalStars":9},)"
                       R"({"rank":2,"userName":"Guest","totalStars":5}]})");
  const httplib::Result five = client.Get("/v1/leaderboard");
  EXPECT_EQ(ParseJson(five->body).ValueOr({})["entries"].Count(), 3u);
  // Zero, a number too high, a negative, a number with trailing text and an empty value: each is
  // refused, not quietly replaced by the default that the request above used.
  for (const char* limit : {"0", "101", "-1", "2x", ""}) {
    const httplib::Result refused =
        client.Get((std::string("/v1/leaderboard?limit=") + limit).c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422) << limit;
  }
  const httplib::Result unknown = client.Get("/v1/nothing");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_NE(unknown->body.find("\"error\""), std::string::npos);
}

// A catalogue of `count` promotions whose names are `nameBytes` long, as a seed file.
std::string PromotionsSeed(const TempFolder& folder, int count, std::size_t nameBytes) {
  std::string seed = R"({"collections":{"native_ads_data":{)";
  for (int i = 0; i < count; ++i) {
    char id[24];
    // The index is padded to three digits so that the ids sort as text in number order, promo_002
    // before promo_010. The caps test counts on promo_000 being the first.
    std::snprintf(id, sizeof id, "promo_%03d", i);
    seed += std::string(i == 0 ? "" : ",") + "\"" + id + "\":{\"game_name\":\"" +
            std::string(nameBytes, 'n') + "\",\"img_url\":\"x.png\",\"app_url\":\"https://a.b\"}";
  }
  seed += "}}}";
  // The file lies in the caller's folder, so that folder must outlive the service's use of the
  // seed.
  const std::string path = folder.File("seed.json");
  EXPECT_TRUE(files::WriteText(path, seed));
  return path;
}

TEST(ServiceApi, APromotionsCatalogueIsServedOnlyAsFarAsItsCaps) {
  struct Case {
    const char* name;
    int entries;
    std::size_t nameBytes;
    std::size_t servedAtMost;
  };
  // Each case strains a different cap. The 150 short entries test the count, of which at most 100
  // may be served. The 20 names of 600 KiB come to about 11.7 MiB, of which at most 6 entries,
  // about 3.5 MiB of names, may be served.
  for (const Case& c :
       {Case{"many small entries", 150, 10, 100}, Case{"a few large ones", 20, 600 * 1024, 6}}) {
    // Declared before the service, so it is destroyed after it and the seed file stays in place
    // while the service runs.
    TempFolder folder;
    server::ServerSettings settings = RunningService::Defaults();
    settings.seed = PromotionsSeed(folder, c.entries, c.nameBytes);
    RunningService service(settings);
    const httplib::Result answer = service.Client().Get("/v1/promotions");
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, 200) << c.name;
    EXPECT_LE(answer->body.size(), kMaxDocumentBytes) << c.name;
    const JsonNode parsed = ParseJson(answer->body).ValueOr({});
    const JsonNode& served = parsed["promotions"];
    ASSERT_TRUE(served.IsArray()) << c.name;
    // Without this lower bound an empty list would pass the size and count checks.
    EXPECT_GE(served.Count(), 1u) << c.name;
    EXPECT_LE(served.Count(), c.servedAtMost) << c.name;
    EXPECT_EQ(served[0]["id"].AsText(), "promo_000") << c.name << ": the first by id";
  }
}

TEST(ServiceApi, TheLeaderboardIsServedFromItsCacheUntilItIsOld) {
  server::ServerSettings settings = RunningService::Defaults();
  // An hour is far longer than the test runs, so the cached answer cannot grow old between the two
  // reads. The default of 0 would not show the cache at work.
  settings.leaderboardCacheMs = 3600 * 1000;
  RunningService service(settings);
  httplib::Client client = service.Client();
  const httplib::Headers device = Register(client);
  // This read fills the cache before the device has sent a total.
  const std::string first = client.Get("/v1/leaderboard")->body;
  ASSERT_TRUE(client.Patch("/v1/me", device, R"({"totalStars":30})", "application/json"));
  // The board still gives the old text although the write was taken: the device's own document,
  // read next, already shows 30.
  EXPECT_EQ(client.Get("/v1/leaderboard")->body, first);
  EXPECT_EQ(ParseJson(client.Get("/v1/me", device)->body).ValueOr({})["totalStars"].AsInt(), 30);
}

TEST(ServiceApi, ARepeatedChangeOrEventIsTakenOnce) {
  RunningService service;
  httplib::Client client = service.Client();
  httplib::Headers device = Register(client);
  // Sends one change under the given number. The device's headers are copied for each call, so a
  // request carries one Quorrel-Change header and not those of earlier calls as well.
  auto patch = [&](const char* change, const char* body) {
    httplib::Headers headers = device;
    headers.emplace("Quorrel-Change", change);
    return client.Patch("/v1/me", headers, body, "application/json")->body;
  };
  EXPECT_EQ(patch("7", R"({"totalStars":4})"), R"({"totalStars":4,"userName":"Guest"})");
  // An older change arriving late, and the same change again, change nothing.
  EXPECT_EQ(patch("6", R"({"totalStars":1})"), R"({"totalStars":4,"userName":"Guest"})");
  EXPECT_EQ(patch("7", R"({"totalStars":4})"), R"({"totalStars":4,"userName":"Guest"})");
  // A higher number is taken again, and since the body names only the user name, the total stays
  // at 4.
  EXPECT_EQ(patch("8", R"({"userName":"Bo"})"), R"({"totalStars":4,"userName":"Bo"})");
  httplib::Headers bad = device;
  bad.emplace("Quorrel-Change", "soon");
  EXPECT_EQ(client.Patch("/v1/me", bad, R"({"totalStars":5})", "application/json")->status, 422);

  // Three events with two distinct ids. The second "a" repeats the first within the batch and is
  // counted in neither figure, hence 2 stored and 0 repeated. Sent again, both ids are already in
  // the store, hence 0 stored and 2 repeated.
  const std::string batch =
      R"({"events":[{"id":"a","name":"level_btn","time_ms":1},{"id":"b","name":"category_btn","level":"b1_p1_1"},{"id":"a","name":"level_btn"}]})";
  EXPECT_EQ(client.Post("/v1/events", device, batch, "application/json")->body,
            R"({"stored":2,"repeated":0})");
  EXPECT_EQ(client.Post("/v1/events", device, batch, "application/json")->body,
            R"({"stored":0,"repeated":2})");
}

TEST(ServiceApi, HealthReadinessAndMetricsNameEveryRouteAnswered) {
  RunningService service;
  httplib::Client client = service.Client();
  EXPECT_EQ(client.Get("/healthz")->status, 200);
  EXPECT_EQ(client.Get("/readyz")->status, 200);
  // Sent without a token, so this is the one 401 that the metrics must count for the route. The
  // counts of exactly 1 below hold because the service is new and each of these two routes is
  // asked once.
  client.Get("/v1/me");
  client.Get("/v1/config");
  const httplib::Result metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_NE(metrics->body.find(R"(quorrel_requests_total{route="/v1/me",status="401"} 1)"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find(R"(quorrel_request_duration_seconds_count{route="/v1/config"} 1)"),
            std::string::npos);
}

// A raw connection to the service, for what a well-behaved client never does.
int Connect(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  // On failure the descriptor is closed here; on success the caller owns it and must close it.
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return -1;
  }
  // With this limit a service that never answers makes recv fail after 10 seconds, where ReadUntil
  // would otherwise wait for ever.
  timeval wait{10, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return socket;
}

// What the service sends until `end` has come (or the connection closed).
std::string ReadUntil(int socket, const std::string& end) {
  std::string text;
  char buffer[4096];
  // The text is searched before each recv, so no read is made once the end has come. A closed
  // connection gives 0 and an error or time-out gives -1; both stop the loop, and the caller gets
  // what arrived until then.
  for (ssize_t got;
       text.find(end) == std::string::npos && (got = recv(socket, buffer, sizeof buffer, 0)) > 0;)
    text.append(buffer, got);
  return text;
}

TEST(ServiceConnections, AConnectionPastTheCapIsAnswered503AndAHalfRequestTimesOut) {
  server::ServerSettings settings = RunningService::Defaults();
  // With one worker and one connection allowed, a single stalled client fills the service. The
  // read time-out of 300 ms is what gives the place back.
  settings.threads = 1;
  settings.maxConnections = 1;
  settings.readTimeoutMs = 300;
  settings.keepAliveTimeoutSeconds = 30;
  RunningService service(settings);
  // The one connection the service holds: it sent half a request and says nothing more.
  const int slow = Connect(service.port());
  ASSERT_GE(slow, 0);
  // The blank line that ends the headers is left out, so the service has to go on waiting for the
  // rest.
  const std::string half = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
  ASSERT_EQ(send(slow, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
  // Give the worker the connection before the next one comes.
  while (true) {
    // A new client each time means a new connection, which is what the cap is about. An answer
    // other than 503 means the cap was not yet in force, so the loop probes again.
    httplib::Client probe = service.Client();
    const httplib::Result answer = probe.Get("/healthz");
    ASSERT_TRUE(answer);
    if (answer->status == 503) {
      EXPECT_NE(answer->body.find("connection cap"), std::string::npos);
      EXPECT_EQ(answer->get_header_value("Retry-After"), "1");
      break;
    }
  }
  // The half request is given up after the read time-out, and once that client has gone the
  // service takes new connections again.
  EXPECT_NE(ReadUntil(slow, "}").find("400 Bad Request"), std::string::npos);
  close(slow);
  int status = 0;
  // The place may come free a little after the close, so refused tries are repeated until one
  // gives 200.
  for (int tries = 0; status != 200 && tries < 1000; ++tries) {
    httplib::Client after = service.Client();
    const httplib::Result answer = after.Get("/healthz");
    ASSERT_TRUE(answer);
    status = answer->status;
  }
  EXPECT_EQ(status, 200);
}

TEST(ServiceProgram, SigtermFinishesAndExitsZeroAndTheHelpNamesEveryOption) {
  testing::TempFolder folder;
  const std::string program = QUORREL_SERVER_PROGRAM;
  const std::string help = folder.File("help.txt");
  ASSERT_EQ(std::system((program + " --help > " + help).c_str()), 0);
  std::FILE* helpFile = std::fopen(help.c_str(), "r");
  ASSERT_NE(helpFile, nullptr);
  std::string helpText(8192, '\0');
  // Cut to the bytes actually read, so the searches run over the help text and not over the zero
  // padding.
  helpText.resize(std::fread(helpText.data(), 1, helpText.size(), helpFile));
  std::fclose(helpFile);
  for (const char* option : {"--config", "--store", "--listen", "--seed", "--content",
                             "--max-stars", "--threads", "--max-connections", "Exit codes"})
    EXPECT_NE(helpText.find(option), std::string::npos) << option;

  testing::ServerProcess server(
      {"--store", "sqlite:" + folder.File("s.db"), "--content", testing::SourceDir() + "/content"});
  ASSERT_NE(server.port(), 0);
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Result registered = client.Post("/v1/devices", "", "application/json");
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->status, 201);
  // Signal waits for the process to end and gives the raw wait status. WIFEXITED has to be checked
  // first: a process that died of the signal has no exit status to read.
  const int status = server.Signal(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quorrel
