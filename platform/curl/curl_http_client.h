#pragma once
// The HTTP client over libcurl: one worker thread drives every request at once (curl's multi
// interface) and completes each future through the main-thread queue. Redirects are followed by
// the client itself, one hop at a time, so every target is checked like the first address.

#include <sys/socket.h>

#include <functional>
#include <memory>

#include "platform/http.h"
#include "platform/main_thread_queue.h"

namespace quorrel {

// Whether an address is this machine or its own network: loopback, link-local, private (RFC 1918,
// shared 100.64/10, IPv6 unique local), unspecified; IPv4 mapped into IPv6 counts as its IPv4.
bool IsLocalNetworkAddress(const sockaddr& address);
using LocalAddressTest = std::function<bool(const sockaddr&)>;

// `queue` must outlive the client. Destroying the client stops its thread; requests still under
// way complete with the error "the HTTP client was closed". A redirect may lead to a local
// network address (checked on the address each hop connects to, after name resolution) only when
// the request's first address was one too, so a server out there cannot make the game probe the
// player's own machine or network.
std::unique_ptr<HttpClient> MakeCurlHttpClient(HttpSettings settings, MainThreadQueue& queue,
                                               LocalAddressTest isLocal = IsLocalNetworkAddress);

}  // namespace quorrel
