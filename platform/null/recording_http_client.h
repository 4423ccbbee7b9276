#pragma once
// An HTTP client for tests: answers from a table set by the test, on the main-thread queue's next
// run, and records every address asked for. Addresses the real client refuses are refused here
// too, with the same error.
//
//   RecordingHttpClient http(queue);
//   http.Answer("https://example.com/a.png", HttpResponse{200, pngBytes, ""});
//   http.Fail("https://example.com/b.png", "no answer within 10000 ms");

#include <map>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/main_thread_queue.h"

namespace quorrel {

class RecordingHttpClient final : public HttpClient {
 public:
  explicit RecordingHttpClient(MainThreadQueue& queue) : queue_(queue) {}

  // Addresses without an answer fail with "nothing answers at <url>".
  Future<Result<HttpResponse>> Get(std::string url) override;
  // Answered like a GET of its address, whatever the method; the request is kept.
  Future<Result<HttpResponse>> Send(HttpRequest request) override;

  void Answer(const std::string& url, HttpResponse response);
  void Fail(const std::string& url, std::string error);
  const std::vector<std::string>& requests() const { return requests_; }
  const std::vector<HttpRequest>& sent() const { return sent_; }

 private:
  MainThreadQueue& queue_;
  std::map<std::string, Result<HttpResponse>> answers_;
  std::vector<std::string> requests_;
  std::vector<HttpRequest> sent_;
};

}  // namespace quorrel
