#pragma once
// How the lists use a wide window: the level list takes more columns of level buttons and the
// bundle screen lays its pack cards in two columns, instead of one narrow column in the middle.
// Each follows the screen's shape from when it is built (ui/screen_shape.h).

#include "platform/math.h"

namespace quorrel {

class BundleScreen;
class GameObject;
class LevelListScreen;

// Columns of level buttons for a reference screen of `screen`: five in a portrait one, up to ten
// as the width allows in a wide one.
int LevelListColumns(Vector2 screen, float cellWidth, float spacing);
// Columns of pack cards: one in a portrait screen, two in a wide one that holds them.
int PackListColumns(Vector2 screen, float cardWidth, float spacing);

void FollowScreenShape(LevelListScreen& screen);
void FollowScreenShape(BundleScreen& screen);
// A pack list container (the screen's own or the copy it takes turns with) laid out for `screen`.
void LayOutPackContainer(GameObject& container, Vector2 screen);

}  // namespace quorrel
