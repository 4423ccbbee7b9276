/*
 * Sends HTTP requests through a libcurl that is opened at run time, with one worker thread driving
 * all transfers. Send checks a request, wraps it in a Transfer and queues it under mutex_; the
 * worker takes the queue, gives each Transfer an easy handle and runs them together on multi_.
 * Curl's callbacks fill the Transfer, and Finish either starts the next redirect hop or hands
 * Complete the result. Once queued, a Transfer belongs to the worker, so only waiting_, stopping_
 * and the publishing of multi_ need the lock. Each accepted promise is set once, also on closing.
 */
#include "platform/curl/curl_http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/format.h"
#include "platform/shared_library.h"

namespace quorrel {

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kClosedError = "the HTTP client was closed";
constexpr int kMostRedirects = 3;

// libcurl, opened when the first request is sent: the game starts without it (and the thirty
// libraries it brings).
struct CurlLibrary {
  CurlLibrary() {
    library.Bind(globalInit, "curl_global_init");
    library.Bind(easyInit, "curl_easy_init");
    library.Bind(easySetopt, "curl_easy_setopt");
    library.Bind(easyGetinfo, "curl_easy_getinfo");
    library.Bind(easyCleanup, "curl_easy_cleanup");
    library.Bind(easyStrerror, "curl_easy_strerror");
    library.Bind(slistAppend, "curl_slist_append");
    library.Bind(slistFreeAll, "curl_slist_free_all");
    library.Bind(multiInit, "curl_multi_init");
    library.Bind(multiCleanup, "curl_multi_cleanup");
    library.Bind(multiAddHandle, "curl_multi_add_handle");
    library.Bind(multiRemoveHandle, "curl_multi_remove_handle");
    library.Bind(multiPerform, "curl_multi_perform");
    library.Bind(multiPoll, "curl_multi_poll");
    library.Bind(multiInfoRead, "curl_multi_info_read");
    library.Bind(multiWakeup, "curl_multi_wakeup");
    // The ok() test comes first because globalInit may still be null when a function was not
    // found.
    if (library.ok() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      initError = "libcurl could not be started";
  }
  // Whether every function was found and the library started, or why not.
  Result<void> Usable() const {
    if (!library.ok()) return Error{library.error()};
    if (!initError.empty()) return Error{initError};
    return {};
  }

  SharedLibrary library{"libcurl.so.4"};
  std::string initError;
  // The types come from curl's own header, so each pointer matches its function's signature.
  // decltype does not evaluate its operand, so naming the functions here creates no link-time need
  // for libcurl.
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_wakeup) multiWakeup = nullptr;
};

// Opened by the first caller, on whichever thread that is; the same for every client.
const CurlLibrary& Curl() {
  // A function-local static is built once even when threads race here; the others wait. A failed
  // load is kept too, so later calls see the same error rather than a new attempt.
  static const CurlLibrary library;
  return library;
}

// One request from Send to Complete, across all its redirect hops. Curl holds raw pointers to it
// and into its buffers, so it must stay at one heap address until its easy handle is cleaned up.
struct Transfer {
  explicit Transfer(Promise<Result<HttpResponse>> p) : promise(std::move(p)) {}
  ~Transfer() {
    if (headerList != nullptr) Curl().slistFreeAll(headerList);
  }
  Promise<Result<HttpResponse>> promise;
  std::string method = "GET";
  std::string requestBody;
  std::vector<std::string> headerLines;  // "Name: value", made into headerList by the worker
  curl_slist* headerList = nullptr;
  std::vector<std::pair<std::string, std::string>> responseHeaders;
  std::string url;  // the hop under way
  int redirects = 0;
  // Set once in Send and shared by all hops; a redirect does not extend it.
  Clock::time_point deadline;
  int timeoutMilliseconds = 0;
  std::size_t cap = 0;
  std::vector<std::uint8_t> body;
  // Set by TakeBody and read by Finish, which could not otherwise tell this case from another
  // write error.
  bool tooLarge = false;
  std::optional<bool> firstLocal;  // whether the first hop connected to a local network address
  std::string refusedAddress;      // a redirect's local address that was refused
  // Points at the client's isLocal_, which outlives the transfer because the destructor joins the
  // worker first.
  const LocalAddressTest* isLocal = nullptr;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
};

// Counts the body as it arrives; refusing a chunk ends the transfer with a write error.
std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Tested before storing, so body never grows past cap. With a cap of 1000 and 900 bytes held, a
  // chunk of 100 fits exactly and one of 200 is refused whole.
  if (transfer->body.size() + bytes > transfer->cap) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  return bytes;
}

// Keeps each answer header of the current hop ("Name: value"; a new status line starts over).
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    // Drops the headers of an interim answer such as 100 Continue, or of the redirect before this
    // hop, so the caller sees only those of the final answer.
    transfer->responseHeaders.clear();
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    // The value loses its leading blanks and its line end: "Content-Type:  text/html\r\n" is kept
    // as "Content-Type" and "text/html". Repeated names stay separate entries in order of arrival,
    // and the blank line that ends the headers has no colon and is skipped.
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    transfer->responseHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * count;
}

std::string AddressText(const sockaddr& address) {
  // The IPv6 length also has room for any IPv4 text. Another address family leaves "?", which only
  // goes into an error message.
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.sa_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                sizeof text);
  } else if (address.sa_family == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                sizeof text);
  }
  return text;
}

// Every connection curl opens comes here with its resolved address: a redirect from a public
// first address to a local one is refused before it connects.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* transfer = static_cast<Transfer*>(user);
  const bool local = (*transfer->isLocal)(address->addr);
  // The first socket opened for the transfer settles this; later ones, including other addresses
  // tried for the same host, leave it as it is.
  if (!transfer->firstLocal) transfer->firstLocal = local;
  // Local to local stays allowed, so a server on the player's network may redirect within that
  // network.
  if (transfer->redirects > 0 && local && !*transfer->firstLocal) {
    transfer->refusedAddress = AddressText(address->addr);
    // Curl treats this as a failed connection. The stored address lets Finish name the real reason
    // instead.
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype, address->protocol);
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient(HttpSettings settings, MainThreadQueue& queue, LocalAddressTest isLocal)
      : settings_(settings), queue_(queue), isLocal_(std::move(isLocal)) {
    // Clamped before the thread starts, since the worker reads settings_ without a lock: 10
    // becomes 3 and -1 becomes 0.
    settings_.maxRedirects = std::clamp(settings_.maxRedirects, 0, kMostRedirects);
    // Started in the constructor's body, when all members the worker uses have been built.
    worker_ = std::thread([this] { Work(); });
  }

  ~CurlHttpClient() override {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
      // through the notification.
      stopping_ = true;
      WakeWorker();
    }
    // The worker uses multi_ until it ends, and removes the remaining easy handles on its way out,
    // so the multi handle can only be freed after the join.
    worker_.join();
    if (multi_ != nullptr) Curl().multiCleanup(multi_);
  }

  Future<Result<HttpResponse>> Get(std::string url) override {
    HttpRequest request;
    request.url = std::move(url);
    return Send(std::move(request));
  }

  Future<Result<HttpResponse>> Send(HttpRequest request) override {
    if (const Result<void> usable = CheckWebAddress(request.url); !usable)
      return MakeReadyFuture<Result<HttpResponse>>(queue_, Error{usable.error()});
    static constexpr std::string_view kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    // The match is exact and case-sensitive: "get" is refused.
    if (std::find(std::begin(kMethods), std::end(kMethods), request.method) == std::end(kMethods))
      return MakeReadyFuture<Result<HttpResponse>>(
          queue_, Error{"the method " + request.method + " is not sent"});
    // The transfer gets a copy of the promise, so the future can still be taken from this one
    // after the transfer has moved into waiting_.
    Promise<Result<HttpResponse>> promise(queue_);
    auto transfer = std::make_unique<Transfer>(promise);
    transfer->url = std::move(request.url);
    transfer->method = std::move(request.method);
    transfer->requestBody = std::move(request.body);
    // A header holding a line break is left out without an error; the rest of the request is still
    // sent.
    for (const auto& [name, value] : request.headers) {
      // A line break would start a header of its own.
      if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
      transfer->headerLines.push_back(name + ": " + value);
    }
    transfer->cap = settings_.maxBodyBytes;
    transfer->isLocal = &isLocal_;
    int timeout = settings_.totalTimeoutMilliseconds;
    // A request can shorten the client's limit but not lengthen it: with 10000 in the settings,
    // 3000 gives 3000 and 20000 gives 10000. Zero or less keeps the setting.
    if (request.totalTimeoutMilliseconds > 0)
      timeout = std::min(timeout, request.totalTimeoutMilliseconds);
    transfer->timeoutMilliseconds = timeout;
    // The time runs from here, so waiting in the queue counts against it.
    transfer->deadline = Clock::now() + std::chrono::milliseconds(timeout);
    {
      std::lock_guard lock(mutex_);
      // Tested under the lock that guards waiting_, so nothing can be queued after the worker's
      // last sweep, where its promise would never be set.
      if (stopping_) {
        promise.Set(Error{kClosedError});
        return promise.GetFuture();
      }
      waiting_.push_back(std::move(transfer));
      WakeWorker();
    }
    return promise.GetFuture();
  }

 private:
  // With mutex_ held: the worker waits for the first request on started_, then in curl's poll.
  void WakeWorker() {
    // multi_ tells which wait the worker is in, or about to enter. A curl wakeup sent while it is
    // not polling makes the next poll return at once, so it is not lost.
    if (multi_ != nullptr) {
      Curl().multiWakeup(multi_);
    } else {
      started_.notify_one();
    }
  }

  // Until the first request nothing of curl is loaded. When it cannot be, every request fails
  // with the reason.
  bool StartCurl() {
    {
      std::unique_lock lock(mutex_);
      started_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return false;
    }
    // Done without the lock, because loading the library can take a while and Send would block on
    // it. Requests that arrive meanwhile collect in waiting_ and are taken by the first pass in
    // Work or failed below.
    Result<void> usable = Curl().Usable();
    CURLM* multi = usable ? Curl().multiInit() : nullptr;
    if (usable && multi == nullptr) usable = Error{"libcurl could not be started"};
    std::unique_lock lock(mutex_);
    if (multi != nullptr) {
      // Published under the lock, so from here WakeWorker uses curl's wakeup instead of started_.
      multi_ = multi;
      return true;
    }
    // Without curl the thread stays on to fail each later request with the same reason, until the
    // client closes.
    for (;;) {
      for (auto& transfer : waiting_)
        transfer->promise.Set(Error{"HTTP is not available: " + usable.error()});
      waiting_.clear();
      if (stopping_) return false;
      started_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    }
  }

  void Work() {
    if (!StartCurl()) {
      std::lock_guard lock(mutex_);
      for (auto& transfer : waiting_) transfer->promise.Set(Error{kClosedError});
      waiting_.clear();
      return;
    }
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> arrived;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        // Taken in one swap, so the lock is not held while curl works.
        arrived.swap(waiting_);
      }
      for (auto& transfer : arrived) Start(std::move(transfer));
      int running = 0;
      Curl().multiPerform(multi_, &running);
      int left = 0;
      // Finish gets the handle and the result as values because removing the handle from multi_
      // invalidates the message.
      while (CURLMsg* message = Curl().multiInfoRead(multi_, &left))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
      // Returns on socket activity, a curl timer, a wakeup or after one second at the latest.
      Curl().multiPoll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Closing: nothing may be left waiting.
    for (auto& [easy, transfer] : active_) {
      Curl().multiRemoveHandle(multi_, easy);
      Curl().easyCleanup(easy);
      transfer->promise.Set(Error{kClosedError});
    }
    // Destroys the transfers only now, after their easy handles, which point into them, have been
    // cleaned up.
    active_.clear();
    // A request queued between the last swap and stopping_ is still here and has no easy handle to
    // release.
    std::lock_guard lock(mutex_);
    for (auto& transfer : waiting_) transfer->promise.Set(Error{kClosedError});
    waiting_.clear();
  }

  void Start(std::unique_ptr<Transfer> transfer) {
    CURL* easy = Curl().easyInit();
    if (easy == nullptr) {
      transfer->promise.Set(Error{"the request could not be made"});
      return;
    }
    transfer->easy = easy;
    for (const std::string& line : transfer->headerLines)
      transfer->headerList = Curl().slistAppend(transfer->headerList, line.c_str());
    // Lets Finish get from the easy handle back to its Transfer.
    Curl().easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
    Curl().easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Keeps curl from using signals for timeouts, which does not suit a program with several
    // threads.
    Curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, checked first
    Curl().easySetopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    Curl().easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate also match the host name.
    Curl().easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easySetopt(easy, CURLOPT_USERAGENT, "quorrel");
    Curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                      static_cast<long>(settings_.connectTimeoutMilliseconds));
    // Ends a transfer early when the announced length is already over the limit. TakeBody does its
    // own count for bodies that announce none.
    Curl().easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                      static_cast<curl_off_t>(settings_.maxBodyBytes));
    Curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, TakeBody);
    Curl().easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    Curl().easySetopt(easy, CURLOPT_HEADERFUNCTION, TakeHeader);
    Curl().easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    if (transfer->headerList != nullptr)
      Curl().easySetopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    // POSTFIELDS makes curl send a body as a POST does, and CUSTOMREQUEST puts the real method in
    // its place. Curl does not copy the body, so requestBody must stay unchanged until the
    // transfer ends; the explicit size lets it hold NUL bytes. A body given with a GET is not
    // sent.
    if (transfer->method != "GET") {
      Curl().easySetopt(easy, CURLOPT_CUSTOMREQUEST, transfer->method.c_str());
      Curl().easySetopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
      Curl().easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                        static_cast<curl_off_t>(transfer->requestBody.size()));
    }
    Curl().easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    Curl().easySetopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
    Transfer* raw = transfer.get();
    // The Transfer must be in active_ before StartHop, which may complete it at once and erase it
    // from there.
    active_[easy] = std::move(transfer);
    StartHop(*raw);
  }

  void StartHop(Transfer& transfer) {
    // Each hop gets what is left of the whole time: after 4000 ms of 10000, the next hop has 6000.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(transfer.deadline - Clock::now());
    // Must not reach curl as 0, which it takes as no time limit. A rest below one millisecond
    // truncates to 0 and ends here too.
    if (left.count() <= 0) {
      Complete(transfer, Error{TimedOut(transfer)});
      return;
    }
    // Clears what a redirect's own answer left behind, so its body neither counts against cap nor
    // precedes the final one.
    transfer.body.clear();
    transfer.tooLarge = false;
    transfer.errorText[0] = '\0';
    Curl().easySetopt(transfer.easy, CURLOPT_URL, transfer.url.c_str());
    Curl().easySetopt(transfer.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    Curl().multiAddHandle(multi_, transfer.easy);
  }

  static std::string TimedOut(const Transfer& transfer) {
    return Format("no answer within {0} ms", transfer.timeoutMilliseconds);
  }

  void Finish(CURL* easy, CURLcode code) {
    Transfer* transfer = nullptr;
    Curl().easyGetinfo(easy, CURLINFO_PRIVATE, &transfer);
    // A handle must leave multi_ before it is cleaned up, and before StartHop can add it again for
    // the next hop.
    Curl().multiRemoveHandle(multi_, easy);
    // This and the refused address are tested before the general code, which would report them as
    // a plain write or connection failure.
    if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      Complete(*transfer, Error{Format("the body is larger than {0} bytes", transfer->cap)});
      return;
    }
    if (!transfer->refusedAddress.empty()) {
      Complete(*transfer, Error{"a redirect was refused: it leads to " + transfer->refusedAddress +
                                ", an address of this machine or its network"});
      return;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
      Complete(*transfer, Error{TimedOut(*transfer)});
      return;
    }
    if (code != CURLE_OK) {
      const std::string detail =
          transfer->errorText[0] != '\0' ? transfer->errorText : Curl().easyStrerror(code);
      Complete(*transfer, Error{"the request failed: " + detail});
      return;
    }
    long status = 0;
    Curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    // With curl's own following turned off, this gives the address it would have gone to, already
    // made absolute when the Location header was relative.
    Curl().easyGetinfo(easy, CURLINFO_REDIRECT_URL, &location);
    // Only a GET is followed. For other methods the 3xx answer goes to the caller as an ordinary
    // response, so a body is never sent on to another address.
    if (status >= 300 && status < 400 && location != nullptr && transfer->method == "GET") {
      // With a limit of 3, three redirects are followed and the fourth fails the request; with 0
      // the first one does.
      if (transfer->redirects >= settings_.maxRedirects) {
        Complete(*transfer, Error{Format("more than {0} redirects", settings_.maxRedirects)});
        return;
      }
      if (const Result<void> usable = CheckWebAddress(location); !usable) {
        Complete(*transfer, Error{"a redirect was refused: " + usable.error()});
        return;
      }
      ++transfer->redirects;
      // location is memory of the easy handle, so it is copied before the handle is used again.
      transfer->url = location;
      StartHop(*transfer);
      return;
    }
    HttpResponse response;
    // A status such as 404 or 500 is a response, not an error; errors are for requests that got no
    // usable answer.
    response.status = status;
    response.body = std::move(transfer->body);
    response.url = transfer->url;
    response.headers = std::move(transfer->responseHeaders);
    Complete(*transfer, std::move(response));
  }

  // Ends the transfer: its result goes to the main thread and its handle is released.
  void Complete(Transfer& transfer, Result<HttpResponse> result) {
    // Copied out first, because the erase below destroys the transfer. Callers must not touch it
    // after this returns.
    CURL* easy = transfer.easy;
    transfer.promise.Set(std::move(result));
    // Before the erase: the handle still refers to the header list and buffers that ~Transfer
    // frees.
    Curl().easyCleanup(easy);
    active_.erase(easy);
  }

  HttpSettings settings_;
  MainThreadQueue& queue_;
  const LocalAddressTest isLocal_;
  std::mutex mutex_;
  std::condition_variable started_;  // the first request arrived, or the client closes
  CURLM* multi_ = nullptr;           // set once by the worker, guarded by mutex_ until then
  std::vector<std::unique_ptr<Transfer>> waiting_;     // guarded by mutex_
  bool stopping_ = false;                              // guarded by mutex_
  // Keyed by easy handle; only the worker uses it, so it needs no lock.
  std::map<CURL*, std::unique_ptr<Transfer>> active_;  // the worker's own
  std::thread worker_;
};

}  // namespace

bool IsLocalNetworkAddress(const sockaddr& address) {
  const auto v4 = [](std::uint32_t ip) {
    const auto in = [ip](std::uint32_t network, int bits) {
      // Compares the leading bits, with both values in host byte order. For 0xAC140101 and 12 bits
      // both sides shift to 0xAC1, so it is inside; 0xAC200101 gives 0xAC2 and is not. bits must
      // be 1 to 32, as a shift by 32 is undefined.
      return (ip >> (32 - bits)) == (network >> (32 - bits));
    };
    return in(0x7F000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
           in(0xA9FE0000, 16) || in(0x64400000, 10) || in(0x00000000, 8);
  };
  if (address.sa_family == AF_INET)
    return v4(ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr));
  if (address.sa_family != AF_INET6) return false;
  const in6_addr& ip = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
  const std::uint8_t* b = ip.s6_addr;
  // The IPv4 address is in the last four bytes, most significant first. Without this case a mapped
  // private address would pass as public.
  if (IN6_IS_ADDR_V4MAPPED(&ip))
    return v4(std::uint32_t{b[12]} << 24 | std::uint32_t{b[13]} << 16 | std::uint32_t{b[14]} << 8 |
              b[15]);
  return IN6_IS_ADDR_LOOPBACK(&ip) || IN6_IS_ADDR_UNSPECIFIED(&ip) || IN6_IS_ADDR_LINKLOCAL(&ip) ||
         (b[0] & 0xFE) == 0xFC;  // fc00::/7, unique local
}

std::unique_ptr<HttpClient> MakeCurlHttpClient(HttpSettings settings, MainThreadQueue& queue,
                                               LocalAddressTest isLocal) {
  return std::make_unique<CurlHttpClient>(settings, queue, std::move(isLocal));
}

}  // namespace quorrel
