// The connectivity probe of the game manager and its offline panel: against a server of the
// test's own on 127.0.0.1 through the real HTTP client, and over the recording client for the
// answers a server would rarely give. Game time is virtual: each request is let finish (in real
// time) before the next frame, so a probe takes no game time.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/ui/selectable.h"
#include "platform/curl/curl_http_client.h"
#include "platform/null/recording_http_client.h"
#include "tests/common/await_future.h"
#include "tests/game/game_fixture.h"

namespace quorrel {
namespace {

// Answers "/ping" with 200 and counts the requests.
class PingServer {
 public:
  PingServer() {
    // One request per connection, so stopping does not wait out a kept-alive one.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Get("/ping", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("pong", "text/plain");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PingServer() { Stop(); }
  void Stop() {
    if (!thread_.joinable()) return;
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ping"; }
  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Hands requests on to a client and keeps every future it gave out.
class WatchedHttp : public HttpClient {
 public:
  explicit WatchedHttp(HttpClient& inner) : inner_(inner) {}
  Future<Result<HttpResponse>> Get(std::string url) override {
    futures.push_back(inner_.Get(std::move(url)));
    return futures.back();
  }
  Future<Result<HttpResponse>> Send(HttpRequest request) override {
    futures.push_back(inner_.Send(std::move(request)));
    return futures.back();
  }
  std::vector<Future<Result<HttpResponse>>> futures;

 private:
  HttpClient& inner_;
};

class ProbeTest : public testing::GameFixture {
 protected:
  // A scene with the offline panel; `address` is the probe's setting.
  void Build(const std::string& address, HttpClient& client) {
    configure = [address](GameManagerSettings& s) { s.probeAddress = address; };
    GameManager& manager = NewScene();
    watched = std::make_unique<WatchedHttp>(client);
    manager.SetHttp(watched.get());
    Scene& scene = *engine.activeScene();
    panel = &scene.CreateObject("no_internet");
    panel->SetActive(false);
    loader = &scene.CreateObject("retry_loader", panel);
    loader->SetActive(false);
    text = &scene.CreateObject("retry_text", panel);
    button = &scene.CreateObject("retry_button", panel).AddComponent<Button>();
    manager.SetViews(
        {.noInternetPopup = panel, .retryLoader = loader, .retryText = text, .retryBtn = button});
  }
  // Frames of `seconds` game time; a request under way is let finish before the next frame.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds * 20 + 0.5f);
    for (int i = 0; i < frames; ++i) {
      if (!watched->futures.empty()) {
        testing::AwaitFuture(engine.mainThread(), watched->futures.back());
      }
      engine.Step(1, 0.05f);
    }
  }
  std::size_t Requests() const { return watched->futures.size(); }

  std::unique_ptr<WatchedHttp> watched;
  GameObject* panel = nullptr;
  GameObject* loader = nullptr;
  GameObject* text = nullptr;
  Button* button = nullptr;
};

TEST_F(ProbeTest, AReachableServerHidesThePanelAndAStoppedOneShowsIt) {
  MainThreadQueue& queue = engine.mainThread();
  PingServer server;
  HttpSettings settings;
  settings.connectTimeoutMilliseconds = 500;
  settings.totalTimeoutMilliseconds = 1000;
  std::unique_ptr<HttpClient> curl = MakeCurlHttpClient(settings, queue);
  Build(server.Url(), *curl);
  panel->SetActive(true);  // whatever the scene left, the first answer decides

  Run(0.1f);
  EXPECT_EQ(Requests(), 1u) << "the probe starts with the scene";
  EXPECT_FALSE(panel->activeSelf());
  Run(2.8f);
  EXPECT_EQ(Requests(), 1u) << "the next probe waits 3 s";
  Run(0.3f);
  EXPECT_EQ(Requests(), 2u);
  EXPECT_EQ(server.hits.load(), 2);

  server.Stop();
  Run(3.0f);
  EXPECT_EQ(Requests(), 3u);
  EXPECT_TRUE(panel->activeSelf()) << "no answer: the offline panel shows";
  EXPECT_EQ(capture.sink().Texts(LogLevel::Warning).size(), 1u) << "logged once, as it went";

  // Retry: the loader for 3 s, and the one loop probes at once instead of a second loop.
  const std::size_t before = Requests();
  game().RetryCheck();
  EXPECT_EQ(Requests(), before) << "the loop is woken, not duplicated";
  EXPECT_TRUE(loader->activeSelf());
  EXPECT_FALSE(text->activeSelf());
  EXPECT_FALSE(button->interactable());
  Run(0.1f);
  EXPECT_EQ(Requests(), before + 1) << "the retry probes at once";
  Run(2.8f);
  EXPECT_TRUE(loader->activeSelf());
  Run(0.2f);
  EXPECT_FALSE(loader->activeSelf());
  EXPECT_TRUE(text->activeSelf());
  EXPECT_TRUE(button->interactable());
  EXPECT_TRUE(panel->activeSelf());
  // One loop: a probe every 3 s from the retry on, not two.
  const std::size_t afterRetry = Requests();
  Run(7.5f);
  EXPECT_EQ(Requests(), afterRetry + 2);
  EXPECT_TRUE(game().IsProbeRunning());
}

TEST_F(ProbeTest, TheProbeDecidesByItsAnswer) {
  struct Case {
    const char* name;
    long status;  // 0: no answer at all
    bool offline;
  };
  const Case cases[] = {
      {"ok", 200, false},          {"no content", 204, false}, {"not found", 404, true},
      {"server error", 503, true}, {"no answer", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHttpClient http(engine.mainThread());
    const std::string url = "https://probe.example.org/ping";
    if (c.status == 0) {
      http.Fail(url, "no answer within 10000 ms");
    } else {
      http.Answer(url, HttpResponse{c.status, {}, url});
    }
    Build(url, http);
    Run(0.2f);
    EXPECT_EQ(http.requests(), std::vector<std::string>{url});
    EXPECT_EQ(panel->activeSelf(), c.offline);
  }
}

TEST_F(ProbeTest, WithoutAnAddressNothingIsAskedAndThePanelNeverShows) {
  RecordingHttpClient http(engine.mainThread());
  Build("", http);
  Run(10.0f);
  game().CheckInternetConnection();
  game().RetryCheck();
  Run(4.0f);
  EXPECT_TRUE(http.requests().empty());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(game().IsProbeRunning());
  EXPECT_FALSE(loader->activeSelf()) << "the retry loader comes and goes all the same";
}

}  // namespace
}  // namespace quorrel
