#pragma once
// The characters a player's name (kUserNameField) may not hold, one rule for the service that
// refuses them, the operator's tool that refuses them and the leaderboard that leaves them out:
// controls (C0, DEL, C1), which hide or break the text, and the bidirectional marks,
// embeddings, overrides and isolates, which turn the text around the name.

#include <cstddef>
#include <string_view>

namespace quorrel {

bool IsControlCharacter(char32_t c);
bool IsDirectionCharacter(char32_t c);

// The code point of the UTF-8 sequence at `i`, leniently (what a valid sequence means; a broken
// one gives some value), and moves `i` past it; `i` must be before the end.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

}  // namespace quorrel
