#pragma once
// The picture of a house ad, drawn from the game's own content: one of the pack's levels solved,
// its pieces cut from a piece picture with a thin gap between them, and one piece of a fair size
// (a level of a few large pieces has none) lifted off the board as if the player were about to
// place it. Without a level (or with one that cannot be
// read) the piece picture alone is shown.

#include <string>

namespace quorrel {

class GameObject;

// Fills `area` (a square laid out by the caller) with the art. `radius` rounds the corners of
// the board's backing.
void BuildCreativeArt(GameObject& area, const std::string& levelPath,
                      const std::string& picturePath, float radius);

}  // namespace quorrel
