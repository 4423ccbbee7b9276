#pragma once
// How the screens use a wide window: the level list takes more columns of level buttons, the
// bundle screen lays its pack cards in two columns, and the home screen stands in two columns
// (the motif, larger, at the left of the title and the buttons), instead of one narrow column
// in the middle. Each follows the screen's shape from when it is built (ui/screen_shape.h).

#include "platform/math.h"

namespace quorrel {

class BundleScreen;
class GameObject;
class LevelListScreen;
class MainScreen;

// Columns of level buttons for a reference screen of `screen`: five in a portrait one, up to ten
// as the width allows in a wide one.
int LevelListColumns(Vector2 screen, float cellWidth, float spacing);
// Columns of pack cards: one in a portrait screen, two in a wide one that holds them.
int PackListColumns(Vector2 screen, float cardWidth, float spacing);

void FollowScreenShape(LevelListScreen& screen);
void FollowScreenShape(BundleScreen& screen);
// `motif` is the home screen's picture; everything else on the screen, also what other features
// add to it later, moves into the column beside it.
void FollowScreenShape(MainScreen& screen, GameObject& motif);
// A pack list container (the screen's own or the copy it takes turns with) laid out for `screen`.
void LayOutPackContainer(GameObject& container, Vector2 screen);

}  // namespace quorrel
