/*
 * Decodes UTF-8 one code point at a time and classifies code points as control or text-direction
 * characters.
 */
#include "store_schema/user_name.h"

namespace quorrel {

bool IsControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsDirectionCharacter(char32_t c) {
  if (c == 0x061C || c == 0x200E || c == 0x200F) return true;  // marks
  if (c >= 0x202A && c <= 0x202E) return true;                 // embeddings and overrides
  return c >= 0x2066 && c <= 0x2069;                           // isolates
}

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  // A sequence cut off by the end is shortened, so neither the reads nor `i` pass the end.
  if (i + length > text.size()) length = text.size() - i;
  // The mask keeps the lead byte's payload: E2 80 8E gives 2, then 0x80, then 0x200E.
  char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k)
    point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += length;
  return point;
}

}  // namespace quorrel
