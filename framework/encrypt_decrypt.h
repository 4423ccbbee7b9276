#pragma once
// The save file's scrambler: every UTF-16 code unit of the text is XORed with the low 16 bits of
// the key. The same call undoes it. Texts are UTF-8 on both sides.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorrel {

// The scrambling key's default (a setting of the save service, "save_scramble_key").
inline constexpr std::int32_t kDefaultSaveKey = 729;

// A key is usable when XOR with its low 16 bits can never turn a character into a surrogate or
// a surrogate of a pair into the other kind: the bits above the lowest ten must be clear.
constexpr bool IsUsableSaveKey(std::int32_t key) {
  return (key & 0xFC00) == 0;
}

std::string EncryptDecrypt(std::string_view inText, std::int32_t key);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace quorrel
