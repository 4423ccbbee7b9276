/*
 * Answers web requests from a table keyed by the exact address text; Send goes through Get, so a
 * sent request is recorded in both lists.
 */
#include "platform/null/recording_http_client.h"

namespace quorrel {

Future<Result<HttpResponse>> RecordingHttpClient::Get(std::string url) {
  // Recorded before the address check, so refused and unanswered addresses are listed too.
  requests_.push_back(url);
  if (const Result<void> usable = CheckWebAddress(url); !usable)
    return MakeReadyFuture<Result<HttpResponse>>(queue_, Error{usable.error()});
  const auto found = answers_.find(url);
  if (found == answers_.end())
    return MakeReadyFuture<Result<HttpResponse>>(queue_, Error{"nothing answers at " + url});
  Result<HttpResponse> answer = found->second;
  // Only this copy gets the asked address; the table's entry stays as set for repeated requests.
  if (answer.ok()) answer.value().url = url;
  return MakeReadyFuture(queue_, std::move(answer));
}

Future<Result<HttpResponse>> RecordingHttpClient::Send(HttpRequest request) {
  sent_.push_back(request);
  return Get(std::move(request.url));
}

void RecordingHttpClient::Answer(const std::string& url, HttpResponse response) {
  answers_.insert_or_assign(url, Result<HttpResponse>(std::move(response)));
}

void RecordingHttpClient::Fail(const std::string& url, std::string error) {
  answers_.insert_or_assign(url, Result<HttpResponse>(Error{std::move(error)}));
}

}  // namespace quorrel
