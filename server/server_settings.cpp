/*
 * Turns text into ServerSettings fields. ApplySettingsFile parses a JSON object and hands each
 * member to the function that the Members table holds under its name; that function checks type
 * and range, then writes through a captured member pointer or, for "listen", through
 * SetListenAddress. Refusals travel back as Result errors, and ApplySettingsFile puts the
 * setting's name in front of them. CheckSettings judges what no single member can, so it belongs
 * after the last source of settings has been applied.
 */
#include "server/server_settings.h"

#include <charconv>
#include <functional>
#include <map>

#include "platform/format.h"
#include "platform/json.h"

namespace quorrel::server {

// Splits at the last colon, so "[::1]:8080" gives the host "[::1]" and the port "8080". Both
// fields are written at the end, after the checks, so a refused address leaves the settings as
// they were.
Result<void> SetListenAddress(ServerSettings& settings, std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos)
    return Error{"a listen address is HOST:PORT, e.g. 127.0.0.1:8080"};
  std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  int number = -1;
  const auto [end, code] = std::from_chars(port.data(), port.data() + port.size(), number);
  // The end pointer must reach the end of the text, or "80a" would pass as 80. An empty port fails
  // with an error code, as does a number too large for int; "-1" and "65536" parse and are refused
  // by the range.
  if (code != std::errc() || end != port.data() + port.size() || number < 0 || number > 65535)
    return Error{"the port of a listen address is a number from 0 to 65535"};
  // The size test comes first because front() and back() on an empty view are undefined, and
  // ":8080" has an empty host. "[::1]" is stored as "::1".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  settings.host = host.empty() ? "127.0.0.1" : std::string(host);
  settings.port = number;
  return {};
}

namespace {

using Apply = std::function<Result<void>(ServerSettings&, const JsonNode&)>;

// The member pointer is captured by value, so the closure can outlive this call and serve
// whichever ServerSettings it is given. Empty text is accepted here; an empty store is refused
// later by CheckSettings.
Apply Text(std::string ServerSettings::*member) {
  return [member](ServerSettings& s, const JsonNode& value) -> Result<void> {
    if (!value.IsString()) return Error{"must be text"};
    s.*member = value.AsText();
    return {};
  };
}

// Both bounds are inclusive: with 1 and 4096, the values 1 and 4096 pass while 0 and 4097 are
// refused.
Apply Whole(int ServerSettings::*member, int low, int high) {
  return [member, low, high](ServerSettings& s, const JsonNode& value) -> Result<void> {
    // The range is tested on the long value before the cast below, so a number too big for int is
    // refused instead of being narrowed into range.
    if (!value.IsInteger() || value.AsLong() < low || value.AsLong() > high)
      return Error{Format("must be a whole number from {0} to {1}", low, high)};
    s.*member = static_cast<int>(value.AsLong());
    return {};
  };
}

Apply Rate(double ServerSettings::*member) {
  return [member](ServerSettings& s, const JsonNode& value) -> Result<void> {
    // Written as !(x > 0) rather than x <= 0 because a NaN fails every comparison and so is
    // refused too. Values above 1e9 are also refused.
    if (!value.IsNumber() || !(value.AsDouble() > 0) || value.AsDouble() > 1e9)
      return Error{"must be a number above 0"};
    s.*member = value.AsDouble();
    return {};
  };
}

// The table is built on the first call and then shared. std::less<> lets find() compare keys with
// other string types without first making a std::string. A new setting needs an entry here, or
// ApplySettingsFile calls it unknown.
const std::map<std::string, Apply, std::less<>>& Members() {
  static const std::map<std::string, Apply, std::less<>> members = {
      {"listen",
       [](ServerSettings& s, const JsonNode& value) -> Result<void> {
         if (!value.IsString()) return Error{"must be text"};
         return SetListenAddress(s, value.AsText());
       }},
      {"store", Text(&ServerSettings::store)},
      {"seed", Text(&ServerSettings::seed)},
      {"max_stars",
       [](ServerSettings& s, const JsonNode& value) -> Result<void> {
         // Whole cannot serve here because maxStars is a std::int64_t, not an int. The limit is
         // still the largest signed 32-bit value, and 0 stays valid because it asks for the number
         // of levels in the content.
         if (!value.IsInteger() || value.AsLong() < 0 || value.AsLong() > 2147483647)
           return Error{"must be a whole number from 0 to 2147483647"};
         s.maxStars = value.AsLong();
         return {};
       }},
      {"threads", Whole(&ServerSettings::threads, 1, 4096)},
      {"max_connections", Whole(&ServerSettings::maxConnections, 1, 1000000)},
      {"read_timeout_ms", Whole(&ServerSettings::readTimeoutMs, 1, 600000)},
      {"write_timeout_ms", Whole(&ServerSettings::writeTimeoutMs, 1, 600000)},
      {"keep_alive_timeout_s", Whole(&ServerSettings::keepAliveTimeoutSeconds, 0, 3600)},
      {"keep_alive_max_requests", Whole(&ServerSettings::keepAliveMaxRequests, 1, 1000000)},
      {"pool_size", Whole(&ServerSettings::poolSize, 1, 256)},
      {"pool_wait_ms", Whole(&ServerSettings::poolWaitMs, 1, 600000)},
      {"statement_timeout_ms", Whole(&ServerSettings::statementTimeoutMs, 1, 600000)},
      {"device_rate", Rate(&ServerSettings::deviceRate)},
      {"device_burst", Rate(&ServerSettings::deviceBurst)},
      {"address_rate", Rate(&ServerSettings::addressRate)},
      {"address_burst", Rate(&ServerSettings::addressBurst)},
      {"leaderboard_cache_ms", Whole(&ServerSettings::leaderboardCacheMs, 0, 3600000)},
      {"shutdown_grace_ms", Whole(&ServerSettings::shutdownGraceMs, 0, 600000)},
      {"tls_certificate", Text(&ServerSettings::tlsCertificate)},
      {"tls_private_key", Text(&ServerSettings::tlsPrivateKey)},
      {"access_log",
       [](ServerSettings& s, const JsonNode& value) -> Result<void> {
         if (!value.IsBool()) return Error{"must be true or false"};
         s.accessLog = value.AsBool();
         return {};
       }},
  };
  return members;
}

}  // namespace

// Members missing from the file keep their current value, so an empty object succeeds and changes
// nothing. The first bad member ends the work, but those applied before it stay written: after an
// error the settings may be half updated and should not be used.
Result<void> ApplySettingsFile(ServerSettings& settings, std::string_view jsonText) {
  const Result<JsonNode> parsed = ParseJson(jsonText);
  if (!parsed.ok()) return Error{"the settings are not JSON: " + parsed.error()};
  if (!parsed.value().IsObject()) return Error{"the settings must be a JSON object"};
  for (const auto& [name, value] : parsed.value().Members()) {
    const auto member = Members().find(name);
    if (member == Members().end()) return Error{"unknown setting \"" + name + "\""};
    // The functions in the table return an error without a subject, which is completed here:
    // "threads" set to 0 gives: the setting "threads" must be a whole number from 1 to 4096.
    if (Result<void> applied = member->second(settings, value); !applied.ok())
      return Error{"the setting \"" + name + "\" " + applied.error()};
  }
  return {};
}

Result<void> CheckSettings(const ServerSettings& settings) {
  // Comparing the two empty() results is an exclusive or: both empty or both set passes, one alone
  // is refused.
  if (settings.tlsCertificate.empty() != settings.tlsPrivateKey.empty())
    return Error{"tls_certificate and tls_private_key are set together"};
  if (settings.store.empty()) return Error{"no store is named"};
  return {};
}

}  // namespace quorrel::server
