#pragma once
// The HTTP client over libcurl: one worker thread drives every request at once (curl's multi
// interface) and completes each future through the main-thread queue. Redirects are followed by
// the client itself, one hop at a time, so every target is checked like the first address.

#include <memory>

#include "platform/http.h"
#include "platform/main_thread_queue.h"

namespace quorrel {

// `queue` must outlive the client. Destroying the client stops its thread; requests still under
// way complete with the error "the HTTP client was closed".
std::unique_ptr<HttpClient> MakeCurlHttpClient(HttpSettings settings, MainThreadQueue& queue);

}  // namespace quorrel
