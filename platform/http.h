#pragma once
// HTTP GET for the connectivity probe and for downloaded pictures. A request starts at once and
// completes later on the main thread, through the main-thread queue, as a Future<Result<...>>:
//
//   http.Get(url).Then([](const Result<HttpResponse>& got) {
//     if (!got.ok()) { log::Error("Failed to download image: " + got.error()); return; }
//     if (!got.value().ok()) ...;           // an HTTP answer other than 2xx
//     Use(got.value().body);
//   });
//
// A Result error means no usable answer came: a refused address, a connection that failed or
// timed out, a body over the cap, too many or refused redirects. Any HTTP answer, 404 included,
// is a success carrying its status; `ok()` tells 2xx apart.
//
// Safe by default: only http and https addresses with a host and no user name or password
// (redirect targets are checked the same way before they are followed), at most 3 redirects,
// connect and total time-outs, a body cap counted while the bytes arrive, no credentials or
// cookies sent, TLS certificates and host names verified.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/future.h"
#include "platform/result.h"

namespace quorrel {

struct HttpSettings {
  int connectTimeoutMilliseconds = 5000;
  int totalTimeoutMilliseconds = 10000;  // the whole request, redirects included
  std::size_t maxBodyBytes = 4 * 1024 * 1024;
  int maxRedirects = 3;  // values above 3 count as 3
};

// A request of any method, for the game service's API: its headers and body are sent as they
// are; only a GET follows redirects (another method answers with the 3xx itself).
struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, PATCH, DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int totalTimeoutMilliseconds = 0;  // 0: the client's setting; else the lower of the two
};

struct HttpResponse {
  long status = 0;
  std::vector<std::uint8_t> body;
  std::string url;  // the address that answered, after redirects
  std::vector<std::pair<std::string, std::string>> headers{};  // filled for Send only
  bool ok() const { return status >= 200 && status < 300; }
  // The first header of that name (any case); empty when absent.
  std::string Header(std::string_view name) const;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual Future<Result<HttpResponse>> Get(std::string url) = 0;
  // The same rules as Get for the address, the time-outs and the body cap.
  virtual Future<Result<HttpResponse>> Send(HttpRequest request) = 0;
};

// Whether `url` may be requested, or why not ("only http and https addresses are requested",
// "the address names a user or password", ...).
Result<void> CheckWebAddress(std::string_view url);

// A picture named by a cross-promotion entry: a web address, fetched with the HTTP client, or a
// file inside the content folder, given relative to it ("pictures/promo/tiles.png").
struct PictureAddress {
  enum class Kind { Web, ContentFile };
  Kind kind = Kind::Web;
  std::string location;
};

// Anything else (file:, javascript:, absolute paths, "..", odd characters, empty text) is an
// error whose text says why, for the warning the caller writes.
Result<PictureAddress> ParsePictureAddress(std::string_view text);

}  // namespace quorrel
