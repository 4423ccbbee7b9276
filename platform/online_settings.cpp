#include "platform/online_settings.h"

#include "platform/format.h"

namespace quorrel {

namespace {

// Reads a whole number member into `out` when present; empty text, or why it is refused.
std::string ReadWhole(const JsonNode& node, const char* name, std::int64_t low, std::int64_t high,
                      std::int64_t& out) {
  const JsonNode& member = node[name];
  if (member.IsAbsent()) return {};
  if (!member.IsInteger() || member.AsLong() < low || member.AsLong() > high)
    return Format("online.http.{0} must be a whole number from {1} to {2}", name, low, high);
  out = member.AsLong();
  return {};
}

}  // namespace

Result<OnlineSettings> ReadOnlineSettings(const JsonNode& section) {
  OnlineSettings settings;
  if (section.IsAbsent()) return settings;
  if (!section.IsObject()) return Error{"\"online\" must be an object"};
  const JsonNode& store = section["document_store"];
  if (!store.IsAbsent() && !store.IsString()) return Error{"online.document_store must be text"};
  settings.documentStore = store.AsText();
  const JsonNode& http = section["http"];
  if (http.IsAbsent()) return settings;
  if (!http.IsObject()) return Error{"online.http must be an object"};
  std::int64_t connect = settings.http.connectTimeoutMilliseconds;
  std::int64_t total = settings.http.totalTimeoutMilliseconds;
  std::int64_t body = static_cast<std::int64_t>(settings.http.maxBodyBytes);
  for (std::string problem : {ReadWhole(http, "connect_timeout_ms", 100, 60000, connect),
                              ReadWhole(http, "total_timeout_ms", 100, 60000, total),
                              ReadWhole(http, "max_body_bytes", 1024, 64 << 20, body)})
    if (!problem.empty()) return Error{problem};
  settings.http.connectTimeoutMilliseconds = static_cast<int>(connect);
  settings.http.totalTimeoutMilliseconds = static_cast<int>(total);
  settings.http.maxBodyBytes = static_cast<std::size_t>(body);
  return settings;
}

}  // namespace quorrel
