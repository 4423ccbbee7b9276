// What a device may do through the real service: only its own document, only within the rules,
// every refusal with its status and nothing changed; text is stored as plain data.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "platform/json_value.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "tests/server/running_service.h"

namespace quorrel {
namespace {

using testing::RunningService;

// What registration hands out: the id is the key of the device's document in the store, and the
// token is what the caller has to show.
struct Device {
  std::string id;
  std::string token;
  httplib::Headers Auth() const { return {{"Authorization", "Bearer " + token}}; }
};

// Each test gets a fresh service and store. The helpers open a new client for each call, so no
// connection is carried from one caller to another. Me and Patch give status 0 when no answer
// came, which matches no status that a test expects.
class ServiceSecurity : public ::testing::Test {
 protected:
  Device Register() {
    httplib::Client client = service_.Client();
    const httplib::Result answer = client.Post("/v1/devices", "", "application/json");
    EXPECT_TRUE(answer);
    // The expectation above has already marked the failure; an empty device avoids dereferencing a
    // missing answer.
    if (!answer) return {};
    EXPECT_EQ(answer->status, 201) << answer->body;
    const JsonNode parsed = ParseJson(answer->body).ValueOr({});
    return {parsed["device_id"].AsText(), parsed["token"].AsText()};
  }

  // The device's document as the service answers it (status and body).
  std::pair<int, std::string> Me(const httplib::Headers& headers) {
    httplib::Client client = service_.Client();
    const httplib::Result answer = client.Get("/v1/me", headers);
    if (!answer) return {0, ""};
    return {answer->status, answer->body};
  }

  int Patch(const httplib::Headers& headers, const std::string& body,
            std::string* answerBody = nullptr) {
    httplib::Client client = service_.Client();
    const httplib::Result answer = client.Patch("/v1/me", headers, body, "application/json");
    if (!answer) return 0;
    if (answerBody != nullptr) *answerBody = answer->body;
    return answer->status;
  }

  RunningService service_;
};

TEST_F(ServiceSecurity, NoTokenAWrongTokenOrAnotherDevicesTokenNeverReachesMyDocument) {
  const Device me = Register();
  const Device other = Register();
  ASSERT_EQ(Patch(me.Auth(), R"({"userName":"Alice","totalStars":7})"), 200);
  // Kept as text and compared whole at the end, so a change to either field would show.
  const std::string mine = Me(me.Auth()).second;
  EXPECT_EQ(mine, R"({"totalStars":7,"userName":"Alice"})");

  const std::string wrong(64, 'a');
  // Each caller falls short in a different way. The Basic case carries the genuine token, which
  // shows that the scheme counts, and the device id in place of the token shows that knowing an id
  // opens nothing.
  const struct {
    const char* what;
    httplib::Headers headers;
  } callers[] = {
      {"no token", {}},
      {"a wrong token", {{"Authorization", "Bearer " + wrong}}},
      {"not a bearer token", {{"Authorization", "Basic " + me.token}}},
      {"my device id as the token", {{"Authorization", "Bearer " + me.id}}},
  };
  httplib::Client client = service_.Client();
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.what);
    EXPECT_EQ(Me(caller.headers).first, 401);
    EXPECT_EQ(Patch(caller.headers, R"({"totalStars":1})"), 401);
    // The body is complete and its total of 50 is within the limit, so the 401 can only come from
    // the caller and not from the document rules.
    const httplib::Result put = client.Put(
        "/v1/me", caller.headers, R"({"userName":"Mallory","totalStars":50})", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 401);
    EXPECT_NE(put->body.find("\"error\""), std::string::npos);
    const httplib::Result events =
        client.Post("/v1/events", caller.headers, R"({"events":[{"id":"x","name":"level_btn"}]})",
                    "application/json");
    ASSERT_TRUE(events);
    EXPECT_EQ(events->status, 401);
  }
  // The other device's token writes the other device's document, whatever the request names.
  EXPECT_EQ(Patch(other.Auth(), R"({"userName":"Mallory","totalStars":50})"), 200);
  httplib::Headers otherNamingMe = other.Auth();
  // The query names my id while the header carries the other device's token. The answer has to be
  // the other's document, as the token alone decides whose it is.
  const httplib::Result named = client.Get(("/v1/me?device_id=" + me.id).c_str(), otherNamingMe);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->body, R"({"totalStars":50,"userName":"Mallory"})");
  EXPECT_EQ(Me(me.Auth()).second, mine);
}

TEST_F(ServiceSecurity, ABodyTheRulesRefuseIsAnsweredWithItsStatusAndChangesNothing) {
  const Device me = Register();
  ASSERT_EQ(Patch(me.Auth(), R"({"userName":"Alice","totalStars":7})"), 200);
  const std::string before = Me(me.Auth()).second;
  const std::string hugeName = R"({"userName":")" + std::string(50 << 20, 'n') + R"("})";
  // The statuses follow the stage that refuses: 400 for text that does not parse, 413 for a body
  // that is too large, 422 for JSON that breaks a rule. The total limit is the 50 from Defaults,
  // so 51 is the first total past it.
  const struct {
    const char* what;
    std::string body;
    int status;
  } cases[] = {
      {"a negative total", R"({"totalStars":-1})", 422},
      {"a total past the catalogue", R"({"totalStars":51})", 422},
      {"the largest 32-bit total", R"({"totalStars":2147483647})", 422},
      {"a total past 64 bits (no number the parser takes)",
       R"({"totalStars":99999999999999999999999})", 400},
      {"a 50 MB name", hugeName, 413},
      {"a name of 21 characters", R"({"userName":"abcdefghijklmnopqrstu"})", 422},
      {"an empty name", R"({"userName":""})", 422},
      {"a control character", R"({"userName":"a\u0007b"})", 422},
      {"a right-to-left override", R"({"userName":"a\u202Eb"})", 422},
      {"a total as text", R"({"totalStars":"7"})", 422},
      {"a fractional total", R"({"totalStars":7.5})", 422},
      {"a name as a number", R"({"userName":12})", 422},
      {"a name as an object", R"({"userName":{"first":"A"}})", 422},
      {"an unknown field", R"({"totalStars":8,"isAdmin":true})", 422},
      {"a field given twice", R"({"totalStars":8,"totalStars":9})", 422},
      {"an array", R"([{"totalStars":8}])", 422},
      {"no JSON", R"(totalStars=8)", 400},
      {"an empty object", R"({})", 422},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string answer;
    EXPECT_EQ(Patch(me.Auth(), c.body, &answer), c.status);
    EXPECT_NE(answer.find("\"error\""), std::string::npos) << answer;
    // Checked after each case, so a body taken in part, such as the valid total of 8 beside an
    // unknown field, shows up at the case that caused it.
    EXPECT_EQ(Me(me.Auth()).second, before);
  }
  // A whole document must be whole.
  httplib::Client client = service_.Client();
  // A change sent with PATCH may name one field and leave the other as it was. PUT replaces the
  // document, so the missing user name is refused.
  const httplib::Result put =
      client.Put("/v1/me", me.Auth(), R"({"totalStars":3})", "application/json");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 422);
  EXPECT_EQ(Me(me.Auth()).second, before);
  // An event batch past its caps.
  std::string many = R"({"events":[)";
  // Ids e0 to e100 make 101 events. Each is tiny, so the batch is refused for its count with 422,
  // where too much data gives 413.
  for (int i = 0; i < 101; ++i)
    many += (i ? "," : "") + std::string(R"({"id":"e)") + std::to_string(i) + R"(","name":"n"})";
  many += "]}";
  // A single event with a note of 2,000 characters is already too large, although the batch holds
  // nothing else. The next body, with a note of 204,800 characters, is far larger still.
  const std::string bigEvent =
      R"({"events":[{"id":"e","name":"n","note":")" + std::string(2000, 'x') + R"("}]})";
  const std::string overBatch =
      R"({"events":[{"id":"e","name":"n","note":")" + std::string(200 << 10, 'x') + R"("}]})";
  const std::pair<std::string, int> batches[] = {
      {many, 422},
      {bigEvent, 413},
      {overBatch, 413},
      {R"({"events":[{"id":"e","name":"n","device_id":"someone"}]})", 422},
      {R"({"events":[{"name":"n"}]})", 422}};
  for (const auto& [body, status] : batches) {
    const httplib::Result answer = client.Post("/v1/events", me.Auth(), body, "application/json");
    ASSERT_TRUE(answer);
    // Only the start of the body goes into the message, as the whole could run to 200 KiB.
    EXPECT_EQ(answer->status, status) << body.substr(0, 60);
  }
}

TEST_F(ServiceSecurity, SqlAndJsonInTextFieldsAreStoredAsPlainData) {
  const Device me = Register();
  const std::string texts[] = {
      R"(x'); DROP TABLE d;--)",
      R"({"totalStars":999})",
      R"(" OR 1=1 --)",
      R"(\u0000\"},{)",
  };
  httplib::Client client = service_.Client();
  int event = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string body = R"({"userName":")";
    // Adds the escaped text between the quotes written by hand here, so the service should decode
    // exactly the original.
    AppendJsonEscaped(body, text);
    body += R"(","totalStars":3})";
    ASSERT_EQ(Patch(me.Auth(), body), 200);
    const JsonNode read = ParseJson(Me(me.Auth()).second).ValueOr({});
    EXPECT_EQ(read["userName"].AsText(), text);
    // The second text tries to plant a total of 999; reading 3 shows that it stayed inside the
    // name.
    EXPECT_EQ(read["totalStars"].AsInt(), 3);
    std::string events = R"({"events":[{"id":")";
    // The running number keeps the ids distinct, so no event is dropped as a repeat and four are
    // expected in the store.
    AppendJsonEscaped(events, text + std::to_string(++event));
    events += R"(","name":")";
    AppendJsonEscaped(events, text);
    events += R"("}]})";
    const httplib::Result stored = client.Post("/v1/events", me.Auth(), events, "application/json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200) << stored->body;
  }
  // The store holds exactly that text, and its tables are all still there.
  service_.Stop();
  SqliteStoreOptions options;
  // Drops the seven characters of "sqlite:" to leave the path. The address and the file both
  // outlive the stop, as they belong to the fixture's service object.
  options.path = service_.storeAddress().substr(7);
  auto engine = MakeSqliteDocumentEngine(options);
  const Result<DocumentSnapshot> user = engine->Read("users", me.id);
  ASSERT_TRUE(user.ok()) << user.error();
  // Every round overwrote the user name, so the document holds the last of the four texts.
  EXPECT_EQ(user.value().Field("userName").ToText(), texts[3]);
  const Result<std::vector<DocumentSnapshot>> all = engine->ReadAll("analytics_events");
  ASSERT_TRUE(all.ok()) << all.error();
  ASSERT_EQ(all.value().size(), 4u);
  EXPECT_EQ(all.value()[0].Field("device_id").ToText(), me.id);
  EXPECT_EQ(engine->CheckDependencies().status, DependencyStatus::Available);
}

TEST(ServiceRateLimit, MoreThanTheRateIsAnswered429WithRetryAfterAndTheOtherDeviceGoesOn) {
  server::ServerSettings settings = RunningService::Defaults();
  settings.deviceRate = 0.001;  // no token comes back while the test runs
  // Three requests pass before the limit bites, so of the five reads below the first three give
  // 200 and the last two 429. Registering does not use up any of the three.
  settings.deviceBurst = 3;
  RunningService service(settings);
  httplib::Client client = service.Client();
  auto registered = [&] {
    const httplib::Result answer = client.Post("/v1/devices", "", "application/json");
    return ParseJson(answer ? answer->body : "").ValueOr({})["token"].AsText();
  };
  const httplib::Headers me{{"Authorization", "Bearer " + registered()}};
  const httplib::Headers other{{"Authorization", "Bearer " + registered()}};
  std::vector<int> statuses;
  std::string retryAfter;
  for (int i = 0; i < 5; ++i) {
    const httplib::Result answer = client.Get("/v1/me", me);
    ASSERT_TRUE(answer);
    statuses.push_back(answer->status);
    if (answer->status == 429) retryAfter = answer->get_header_value("Retry-After");
  }
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
  // std::stoi throws on empty text, so a 429 without the header fails here as well.
  EXPECT_GE(std::stoi(retryAfter), 1);
  // Both devices call from the same address, so this answer shows that the limit is kept for each
  // device separately.
  const httplib::Result theirs = client.Get("/v1/me", other);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(theirs->status, 200);

  // Now the address limit is the tight one. The first service works on its own copy of the
  // settings, so the port here is still 0 and the store still empty, and the second service gets a
  // port and database of its own. With a burst of 2, the third registration is refused.
  settings.addressRate = 0.001;
  settings.addressBurst = 2;
  settings.deviceRate = 1e6;
  RunningService limited(settings);
  httplib::Client fromOneAddress = limited.Client();
  std::vector<int> registrations;
  for (int i = 0; i < 3; ++i) {
    const httplib::Result answer = fromOneAddress.Post("/v1/devices", "", "application/json");
    ASSERT_TRUE(answer);
    registrations.push_back(answer->status);
  }
  EXPECT_EQ(registrations, (std::vector<int>{201, 201, 429}));
}

TEST(ServiceStore, AStoreThatFailsIsAnswered503AndReadinessSaysSo) {
  server::ServerSettings settings = RunningService::Defaults();
  // A store file inside a folder that cannot exist: every store call fails.
  settings.store = "sqlite:/proc/no-such-folder/service.db";
  RunningService service(settings);
  httplib::Client client = service.Client();
  // Each of these routes needs the store, so each has to report the failure, and in JSON like any
  // other answer.
  for (const char* path : {"/v1/config", "/v1/promotions", "/v1/leaderboard", "/readyz"}) {
    const httplib::Result answer = client.Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 503) << path;
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json") << path;
  }
  const httplib::Result registered = client.Post("/v1/devices", "", "application/json");
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->status, 503);
  // Health stays at 200 while readiness gives 503: the process is alive even though it cannot
  // serve.
  const httplib::Result alive = client.Get("/healthz");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->status, 200);
}

}  // namespace
}  // namespace quorrel
