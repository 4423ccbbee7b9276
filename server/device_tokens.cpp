/*
 * Makes the random identity of a new device and turns the token a device sends back into the hash
 * it is looked up by. MakeDevice serves registration; later requests pass their header through
 * BearerToken and the result to HashToken.
 */
#include "server/device_tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace quorrel::server {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// The buffer limits a call to 64 bytes, which give 128 digits; a larger count yields nullopt, as a
// failed random source does.
std::optional<std::string> RandomHex(std::size_t bytes) {
  std::array<unsigned char, 64> buffer{};
  if (bytes > buffer.size() || RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
    return std::nullopt;
  return Hex(buffer.data(), bytes);
}

}  // namespace

std::optional<NewDevice> MakeDevice() {
  std::optional<std::string> id = RandomHex(16);
  std::optional<std::string> token = RandomHex(32);
  if (!id || !token) return std::nullopt;
  NewDevice device{*id, *token, HashToken(*token)};
  return device;
}

std::string HashToken(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
  return Hex(digest, length);
}

std::string BearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  if (authorization.substr(0, kScheme.size()) != kScheme) return {};
  // The prefix matched, so this offset lies within the text and substr cannot throw.
  const std::string_view token = authorization.substr(kScheme.size());
  if (token.size() != 64) return {};
  // Upper-case digits are refused: the issued token has lower-case ones, and other text would hash
  // differently.
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return std::string(token);
}

}  // namespace quorrel::server
