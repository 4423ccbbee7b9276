#pragma once
// Device identities of the game service. A device gets a random id and a random secret token at
// registration; the store keeps only the token's SHA-256 hash, as the id of the device's
// document in kDevicesCollection (store_schema/game_schema.h), so a token is found by its hash and
// a stolen database gives no token.

#include <optional>
#include <string>
#include <string_view>

namespace quorrel::server {

struct NewDevice {
  std::string deviceId;   // 32 hexadecimal digits
  std::string token;      // 64 hexadecimal digits, shown once to the device
  std::string tokenHash;  // what is stored
};

// Empty when the system's random source fails.
std::optional<NewDevice> MakeDevice();

// The lower-case hexadecimal SHA-256 of `token`.
std::string HashToken(std::string_view token);

// The token of an "Authorization: Bearer TOKEN" header; empty when the header is of another form
// or the token is not 64 hexadecimal digits.
std::string BearerToken(std::string_view authorization);

}  // namespace quorrel::server
