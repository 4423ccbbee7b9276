#pragma once
// The settings of quorrel-server: defaults, then the settings file (--config FILE, a JSON object
// whose members are the names below), then the command line, each overriding the one before.
//
//   {
//     "listen": "127.0.0.1:8080",          // address and port; "0.0.0.0:8080" for every address
//     "store": "sqlite:/var/lib/quorrel/documents.db",  // or
//     "postgresql://quorrel_service@/quorrel" "seed": "",                          // seed of a new
//     SQLite store (the content's online/seed.json) "max_stars": 0,                      // highest
//     star total; 0: the number of levels in the content "threads": 128, "max_connections": 512,
//     "read_timeout_ms": 5000, "write_timeout_ms": 5000,
//     "keep_alive_timeout_s": 2, "keep_alive_max_requests": 1000,
//     "pool_size": 4, "pool_wait_ms": 2000, "statement_timeout_ms": 2000,
//     "device_rate": 10, "device_burst": 30,       // requests a second per device, and the burst
//     "address_rate": 100, "address_burst": 200,   // the same per client address
//     "leaderboard_cache_ms": 1000,
//     "shutdown_grace_ms": 5000,
//     "tls_certificate": "", "tls_private_key": "", // both set: HTTPS
//     "access_log": true
//   }

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace quorrel::server {

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string store = "sqlite:quorrel-server.db";
  std::string seed;  // empty: the content folder's online/seed.json
  std::int64_t maxStars = 0;
  int threads = 128;
  int maxConnections = 512;
  int readTimeoutMs = 5000;
  int writeTimeoutMs = 5000;
  int keepAliveTimeoutSeconds = 2;
  int keepAliveMaxRequests = 1000;
  int poolSize = 4;
  int poolWaitMs = 2000;
  int statementTimeoutMs = 2000;
  double deviceRate = 10;
  double deviceBurst = 30;
  double addressRate = 100;
  double addressBurst = 200;
  int leaderboardCacheMs = 1000;
  int shutdownGraceMs = 5000;
  std::string tlsCertificate;
  std::string tlsPrivateKey;
  bool accessLog = true;
};

// "HOST:PORT" (an IPv6 host in brackets) or ":PORT"; port 0 picks a free one.
Result<void> SetListenAddress(ServerSettings& settings, std::string_view text);

// Applies the members of a settings file's text; an unknown member, a value of the wrong type or
// out of range is an error naming it.
Result<void> ApplySettingsFile(ServerSettings& settings, std::string_view jsonText);

// A setting that cannot work (a port out of range, a certificate without its key, ...).
Result<void> CheckSettings(const ServerSettings& settings);

}  // namespace quorrel::server
