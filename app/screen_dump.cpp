/*
 * Describes the shown UI as one JSON text. The walk makes an entry for each object that draws or
 * can be pressed, judging visibility from alpha and clipping, and pressability from the control's
 * state plus a hit test at its centre. Focus, cursor, board and editor details are then added at
 * the top level when their owners exist.
 */
#include "app/screen_dump.h"

#include "board/board_dump.h"
#include "board/game_area.h"
#include "editor/level_editor.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"
#include "platform/json_value.h"
#include "ui/screen_manager.h"

namespace quorrel {

std::string CurrentScreenId(const Scene& /*scene*/) {
  return ScreenManager::Exists() ? ScreenManager::Instance()->CurrentScreenId() : std::string();
}

std::string DumpScreen(const Scene& scene) {
  JsonList objects;
  WalkUI(scene, [&](GameObject& object, const UINode& node) {
    const Graphic* graphic = object.GetComponent<Graphic>();
    const Selectable* control = object.GetComponent<Selectable>();
    if (graphic == nullptr && control == nullptr) return true;
    JsonMap entry{{"name", object.name()}, {"rect", ScreenRectJson(object.rectTransform())}};
    if (const Text* label = object.GetComponent<Text>()) entry.Add("text", label->text());
    // Both alphas count: 0.5 from the node and 0.5 from the colour give 0.25. Only the node's
    // alpha matters for "interactable" below, so a control with a fully transparent graphic can be
    // pressable yet not visible.
    const float alpha = node.alpha * (graphic != nullptr ? graphic->color().a : 1.0f);
    // A mask above it (a scrolled list) may hide it whole; a press at its centre must reach it,
    // not the clip's outside or a dimming layer drawn over it.
    const Rect onScreen = object.rectTransform().WorldBounds();
    const Vector2 centre = onScreen.center();
    const Rect shown = node.clipped ? Intersect(onScreen, node.clip) : onScreen;
    const bool clippedAway = node.clipped && (shown.width <= 0 || shown.height <= 0);
    entry.Add("visible", alpha > 0 && !clippedAway);
    // The hit test comes last, so it runs only for controls that have passed the cheaper checks.
    entry.Add("interactable",
              control != nullptr && node.alpha > 0 && node.raycasts && control->IsInteractable() &&
                  (!node.clipped || node.clip.Contains(centre)) && ReachesAt(object, centre));
    objects.emplace_back(std::move(entry));
    return true;
  });
  JsonMap dump{{"screen", CurrentScreenId(scene)}, {"objects", std::move(objects)}};
  // The control the keys would press, while its ring shows.
  if (const FocusNavigator* focus = scene.FindObjectOfType<FocusNavigator>()) {
    // The "focus" key is missing without a navigator and empty while the ring is hidden or nothing
    // has the focus.
    const Selectable* focused = focus->ringShown() ? focus->focused() : nullptr;
    dump.Add("focus", focused != nullptr ? focused->gameObject().name() : std::string());
  }
  if (const UISystem* ui = UISystem::TryGet())
    dump.Add("cursor", std::string(CursorName(ui->events().WantedCursor())));
  if (const GameArea* area = scene.FindObjectOfType<GameArea>()) {
    JsonMap board = DescribeBoard(*area);
    // An empty description adds no key, so a reader can take the key's presence as a sign that a
    // board is shown.
    if (!board.empty()) dump.Add("board", std::move(board));
  }
  if (const LevelEditor* editor = scene.FindObjectOfType<LevelEditor>())
    dump.Add("editor", editor->Describe());
  return ConvertToJsonString(dump) + "\n";
}

}  // namespace quorrel
