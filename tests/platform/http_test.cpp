// The HTTP client against a server of the test's own on 127.0.0.1, with short time-outs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/curl/curl_http_client.h"
#include "platform/null/recording_http_client.h"
#include "tests/common/await_future.h"

namespace quorrel {
namespace {

using testing::AwaitFuture;

// The fixture's client gets this as its maxBodyBytes, and the routes below serve 1000, 1001 and up
// to 100000 bytes around it. The expected error in ABodyOverTheCapIsCutOffWithAnError spells out
// 1000, so a change here needs one there.
constexpr std::size_t kCap = 1000;

// A local server with the routes the cases need.
class LocalServer {
 public:
  // Binding comes first because Url needs port_, and one of the routes below is built with Url.
  // The accept thread starts last, once the handlers of this constructor are in place. The system
  // picks the port, so several servers can live side by side in one test.
  explicit LocalServer(std::string host = "127.0.0.1") : host_(std::move(host)) {
    port_ = server_.bind_to_any_port(host_);
    server_.Get("/secret.png", [this](const httplib::Request&, httplib::Response& res) {
      ++secretRequests;
      res.set_content("secret", "image/png");
    });
    server_.Get("/small", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/exactly-cap", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap, 'x'), "application/octet-stream");
    });
    // Over the cap and announced as such.
    server_.Get("/big-announced", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap + 1, 'x'), "application/octet-stream");
    });
    // Over the cap with no length given: only counting the bytes as they come can stop it.
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](std::size_t offset, httplib::DataSink& sink) {
                                         // The offset is the number of bytes written so far, so
                                         // the stream ends after 1000 chunks of 100 bytes. A
                                         // client that failed to cut it off would receive 100000
                                         // bytes and fail the test instead of reading for ever.
                                         if (offset >= 100 * kCap) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string chunk(100, 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                       });
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    Redirect("/to-file", "file:///etc/passwd");
    Redirect("/to-ftp", "ftp://127.0.0.1/x");
    Redirect("/loop", "/loop");
    // Starting at /hop1 takes three redirects to reach /small, and starting at /hop0 takes four,
    // which puts the two entry points on either side of the client's limit.
    Redirect("/hop1", "/hop2");
    Redirect("/hop2", "/hop3");
    Redirect("/hop3", "/small");
    Redirect("/hop0", "/hop1");
    Redirect("/to-credentials", Url("/small").replace(0, 7, "http://user:pw@"));
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LocalServer() {
    // The socket listens from bind on; stopping before the accept loop runs would be missed.
    while (!server_.is_running()) std::this_thread::yield();
    // Stopping makes listen_after_bind return, which lets the join finish. The join has to happen
    // here, since destroying a std::thread that is still joinable ends the program.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://" + host_ + ":" + std::to_string(port_) + path;
  }
  // Before the first request only.
  void Redirect(const std::string& from, const std::string& to) {
    // The target is captured by value because the handler runs long after this call has returned.
    // It may be a bare path such as "/hop2", which the client has to resolve against the address
    // it came from.
    server_.Get(from,
                [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); });
  }
  // Counted up on a thread of the server and read on the test's thread, hence atomic.
  std::atomic<int> secretRequests{0};

 private:
  std::string host_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Takes connections into its backlog and never answers a byte.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, which asks the system for a free one; getsockname below
    // reads back which one it chose.
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The system completes connections into the backlog without any accept call. A client
    // therefore connects at once and then waits for an answer, so the total time-out is what ends
    // the request, not the one for connecting.
    listen(fd_, 8);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Members are destroyed in reverse order, so http_ goes first, while the queue it delivers to and
// the server it talks to still exist. Keep http_ declared last.
class CurlHttp : public ::testing::Test {
 protected:
  CurlHttp() {
    HttpSettings settings;
    settings.connectTimeoutMilliseconds = 300;
    settings.totalTimeoutMilliseconds = 400;
    settings.maxBodyBytes = kCap;
    http_ = MakeCurlHttpClient(settings, queue_);
  }

  // Turns the asynchronous request into a plain call by waiting on the future with the fixture's
  // queue. If the wait gives up, the caller sees the error "no result", so a lost completion shows
  // up as a failed expectation.
  Result<HttpResponse> Get(const std::string& url) {
    auto future = http_->Get(url);
    if (!AwaitFuture(queue_, future)) return Error{"no result"};
    return future.Get();
  }

  MainThreadQueue queue_;
  LocalServer server_;
  std::unique_ptr<HttpClient> http_;
};

TEST_F(CurlHttp, BodiesUpToTheCapArriveWithTheirStatus) {
  const Result<HttpResponse> small = Get(server_.Url("/small"));
  ASSERT_TRUE(small.ok()) << small.error();
  EXPECT_EQ(small.value().status, 200);
  EXPECT_TRUE(small.value().ok());
  EXPECT_EQ(std::string(small.value().body.begin(), small.value().body.end()), "hello");

  // The cap is inclusive: a body of exactly 1000 bytes still arrives whole, while the 1001 bytes
  // of /big-announced are refused.
  const Result<HttpResponse> full = Get(server_.Url("/exactly-cap"));
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full.value().body.size(), kCap);

  // An HTTP answer other than 2xx is a response, not a transport error.
  const Result<HttpResponse> missing = Get(server_.Url("/missing"));
  ASSERT_TRUE(missing.ok()) << missing.error();
  EXPECT_EQ(missing.value().status, 404);
  EXPECT_FALSE(missing.value().ok());
}

TEST_F(CurlHttp, ABodyOverTheCapIsCutOffWithAnError) {
  for (const char* path : {"/big-announced", "/big-chunked"}) {
    SCOPED_TRACE(path);
    // Both routes must end in the same error, whether the size was announced or found out by
    // counting. The result is a failure and not a response with a shortened body, so a caller
    // cannot mistake a part for the whole.
    const Result<HttpResponse> got = Get(server_.Url(path));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "the body is larger than 1000 bytes");
  }
}

TEST_F(CurlHttp, RedirectsAreFollowedOnlyToWebAddressesAndAtMostThreeTimes) {
  const Result<HttpResponse> three = Get(server_.Url("/hop1"));  // hop1 → hop2 → hop3 → small
  ASSERT_TRUE(three.ok()) << three.error();
  EXPECT_EQ(std::string(three.value().body.begin(), three.value().body.end()), "hello");
  // The response carries the address that finally answered, not the one that was asked for.
  EXPECT_EQ(three.value().url, server_.Url("/small"));

  struct Case {
    const char* path;
    const char* error;
  };
  // A refused target is reported with the reason CheckWebAddress gives for such an address, after
  // the words "a redirect was refused: ". The last two rows run into the limit instead: /hop0
  // needs a fourth redirect, and /loop would go on without end.
  const std::vector<Case> refused = {
      {"/to-file", "a redirect was refused: only http and https addresses are requested"},
      {"/to-ftp", "a redirect was refused: only http and https addresses are requested"},
      {"/to-credentials", "a redirect was refused: the address names a user or password"},
      {"/hop0", "more than 3 redirects"},
      {"/loop", "more than 3 redirects"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    const Result<HttpResponse> got = Get(server_.Url(c.path));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), c.error);
  }
}

// A promotion server must not make every client probe the player's own machine or network: a
// redirect to a local address is refused unless the first address was local as well. The server
// on 127.0.0.2 stands for one out there.
TEST(CurlHttpRedirects, LeadToALocalAddressOnlyFromALocalFirstAddress) {
  MainThreadQueue queue;
  LocalServer internal;
  LocalServer outside("127.0.0.2");
  outside.Redirect("/to-internal", internal.Url("/secret.png"));
  outside.Redirect("/to-outside", outside.Url("/small"));
  internal.Redirect("/to-secret", internal.Url("/secret.png"));
  const LocalAddressTest localButTheOutsideServer = [](const sockaddr& address) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return IsLocalNetworkAddress(address) &&
           !(address.sa_family == AF_INET && ntohl(v4.sin_addr.s_addr) == 0x7F000002);
  };
  HttpSettings settings;
  settings.connectTimeoutMilliseconds = 2000;
  settings.totalTimeoutMilliseconds = 4000;
  const std::unique_ptr<HttpClient> http =
      MakeCurlHttpClient(settings, queue, localButTheOutsideServer);
  const auto get = [&](const std::string& url) -> Result<HttpResponse> {
    auto future = http->Get(url);
    if (!AwaitFuture(queue, future)) return Error{"no result"};
    return future.Get();
  };
  const Result<HttpResponse> refused = get(outside.Url("/to-internal"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "a redirect was refused: it leads to 127.0.0.1, an address of this machine or its "
            "network");
  // The error alone would not show when the refusal came. A count of 0 proves that the internal
  // server was never asked, not merely that its answer was thrown away.
  EXPECT_EQ(internal.secretRequests.load(), 0);

  // A redirect from the outside server to itself goes through, so the refusal above is about the
  // local target and not about redirects from outside as such.
  const Result<HttpResponse> outward = get(outside.Url("/to-outside"));
  ASSERT_TRUE(outward.ok()) << outward.error();
  EXPECT_EQ(outward.value().status, 200);
  const Result<HttpResponse> local = get(internal.Url("/to-secret"));
  ASSERT_TRUE(local.ok()) << local.error();
  EXPECT_EQ(local.value().status, 200);
  EXPECT_EQ(internal.secretRequests.load(), 1) << "local to local is the player's own choice";
}

TEST(CurlHttpRedirects, LocalNetworkAddressesAreKnownByTheirRanges) {
  struct Case {
    const char* address;
    bool local;
  };
  const Case cases[] = {
      {"127.0.0.1", true},
      {"127.255.1.2", true},
      {"10.1.2.3", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"172.32.0.1", false},
      {"192.168.1.1", true},
      {"169.254.169.254", true},
      {"100.64.0.1", true},
      {"0.0.0.0", true},
      {"8.8.8.8", false},
      {"192.169.0.1", false},
      {"::1", true},
      {"::", true},
      {"fe80::1", true},
      {"fd12:3456::1", true},
      {"fc00::1", true},
      {"::ffff:10.0.0.1", true},
      {"::ffff:1.2.3.4", false},
      {"2001:db8::1", false},
      {"2606:4700::1111", false},
  };
  for (const Case& c : cases) {
    sockaddr_storage storage{};
    // A colon occurs only in the IPv6 rows. The family has to be set along with the address,
    // because the function under test receives a plain sockaddr and has nothing else to tell the
    // two layouts apart.
    if (std::string(c.address).find(':') != std::string::npos) {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
      v6.sin6_family = AF_INET6;
      ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6.sin6_addr), 1) << c.address;
    } else {
      auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
      v4.sin_family = AF_INET;
      ASSERT_EQ(inet_pton(AF_INET, c.address, &v4.sin_addr), 1) << c.address;
    }
    EXPECT_EQ(IsLocalNetworkAddress(reinterpret_cast<const sockaddr&>(storage)), c.local)
        << c.address;
  }
}

TEST_F(CurlHttp, AServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  const Result<HttpResponse> got = Get(silent.Url());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "no answer within 400 ms");
}

TEST_F(CurlHttp, AStoppedServerIsAnErrorAndResultsComeOnTheMainThread) {
  std::string url;
  {
    // Starting and stopping a real server yields a port that was just in use and has no listener
    // any more, so the connection fails without a guessed port number.
    LocalServer gone;
    url = gone.Url("/small");
  }
  auto future = http_->Get(url);
  std::thread::id thread;
  future.Then([&](const Result<HttpResponse>&) { thread = std::this_thread::get_id(); });
  ASSERT_TRUE(AwaitFuture(queue_, future));
  // Continuations are delivered through the queue as well, so the one above may still be waiting
  // there when the future is already complete. Running the queue once more makes sure that the
  // thread id has been recorded.
  queue_.RunPending();
  EXPECT_EQ(thread, std::this_thread::get_id());
  ASSERT_FALSE(future.Get().ok());
  // rfind with position 0 matches only at the start, so this checks the prefix. What follows it is
  // left open, since it depends on how the connection failed.
  EXPECT_EQ(future.Get().error().rfind("the request failed: ", 0), 0u) << future.Get().error();
}

TEST_F(CurlHttp, ClosingTheClientCompletesRequestsUnderWay) {
  SilentServer silent;
  auto future = http_->Get(silent.Url());
  // Destroying the client has to complete the request that is still waiting on the silent server.
  // One run of the queue must then be enough, because nothing is left that could complete the
  // future later.
  http_.reset();
  queue_.RunPending();
  ASSERT_TRUE(future.Ready());
  EXPECT_FALSE(future.Get().ok());
}

TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesAreRequested) {
  struct Case {
    const char* url;
    const char* problem;
  };
  // An accepted address is a result without an error, whose error() is the empty text, so one
  // column covers both outcomes. The second row shows that the scheme is matched whatever its
  // case.
  const std::vector<Case> cases = {
      {"https://example.com/a.png", ""},
      {"HTTP://example.com", ""},
      {"http://127.0.0.1:8080/x?y=1#z", ""},
      {"file:///etc/passwd", "only http and https addresses are requested"},
      {"ftp://example.com/", "only http and https addresses are requested"},
      {"javascript:alert(1)", "only http and https addresses are requested"},
      {"https://", "the address names no host"},
      {"https:///path", "the address names no host"},
      {"http://:80/", "the address names no host"},
      {"https://user:pw@example.com/", "the address names a user or password"},
      {"https://example.com/a b", "the address holds a character a URL cannot hold unescaped"},
      {"https://example.com/\n", "the address holds a character a URL cannot hold unescaped"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckWebAddress(c.url).error(), c.problem) << c.url;
}

TEST(PictureAddress, WebAddressesAndContentFilesOnly) {
  struct Case {
    const char* text;
    bool ok;
    PictureAddress::Kind kind;
  };
  // A content file is a relative path with forward slashes. Empty, "." and ".." segments are
  // refused wherever they stand, so "pictures/../../x.png" fails as "../save.txt" does. The kind
  // in the refused rows is a filler that is never compared.
  const std::vector<Case> cases = {
      {"https://example.com/p.png", true, PictureAddress::Kind::Web},
      {"http://example.com/p.png", true, PictureAddress::Kind::Web},
      {"pictures/promo/tiles.png", true, PictureAddress::Kind::ContentFile},
      {"promo.png", true, PictureAddress::Kind::ContentFile},
      {"", false, {}},
      {"file:///etc/passwd", false, {}},
      {"javascript:x", false, {}},
      {"/etc/passwd", false, {}},
      {"../save.txt", false, {}},
      {"pictures/../../x.png", false, {}},
      {"pictures//x.png", false, {}},
      {"pictures/./x.png", false, {}},
      {"pictures/x.png/", false, {}},
      {"pictures\\x.png", false, {}},
      {"pic tures.png", false, {}},
      {"https://user:pw@example.com/p.png", false, {}},
  };
  for (const Case& c : cases) {
    const Result<PictureAddress> address = ParsePictureAddress(c.text);
    // This must be an ASSERT: asking a failed result for its value ends the program, so the checks
    // below may run only when the outcome is the expected one.
    ASSERT_EQ(address.ok(), c.ok) << c.text << ": " << address.error();
    if (c.ok) {
      EXPECT_EQ(address.value().kind, c.kind) << c.text;
      EXPECT_EQ(address.value().location, c.text);
    } else {
      EXPECT_FALSE(address.error().empty());
    }
  }
}

TEST(RecordingHttp, AnswersFromItsTableOnTheNextQueueRun) {
  MainThreadQueue queue;
  RecordingHttpClient http(queue);
  // Addresses are entered before they are requested. One that has no entry, like c.png below,
  // fails with an error that names it.
  http.Answer("https://example.com/a.png", HttpResponse{200, {1, 2, 3}, ""});
  http.Fail("https://example.com/b.png", "no answer within 10000 ms");
  auto a = http.Get("https://example.com/a.png");
  auto b = http.Get("https://example.com/b.png");
  auto c = http.Get("https://example.com/c.png");
  auto bad = http.Get("file:///etc/passwd");
  EXPECT_FALSE(a.Ready());
  queue.RunPending();
  EXPECT_EQ(a.Get().value().body, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(b.Get().error(), "no answer within 10000 ms");
  EXPECT_EQ(c.Get().error(), "nothing answers at https://example.com/c.png");
  EXPECT_EQ(bad.Get().error(), "only http and https addresses are requested");
  // The refused file address is counted too, so the list holds what was asked for and not just
  // what was answered.
  EXPECT_EQ(http.requests().size(), 4u);
}

}  // namespace
}  // namespace quorrel
