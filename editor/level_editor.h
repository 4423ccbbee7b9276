#pragma once
// The level editor's screen: the board of grid points to draw pieces on, what the level check and
// the solver say of the level as it stands, and the buttons (undo, redo, delete, save). Press grid
// points one after another to draw a piece's outline and its first point again to close it; drag
// a corner of a piece to another grid point to move it.

#include <string>

#include "editor/level_draft.h"
#include "engine/component.h"
#include "engine/ui/event_system.h"
#include "platform/json_value.h"

namespace quorrel {

class DraftImage;
class GameObject;
class Scene;
class Text;
class Button;

class LevelEditor : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  LevelEditor(LevelDraft draft, std::string path)
      : draft_(std::move(draft)), path_(std::move(path)) {}

  // Wired by BuildEditorScene.
  DraftImage* image = nullptr;
  Text* statusText = nullptr;
  Text* problemsText = nullptr;
  Button* undoButton = nullptr;
  Button* redoButton = nullptr;
  Button* deleteButton = nullptr;

  void Start() override { Refresh(); }
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;

  void Undo();
  void Redo();
  // Drops the outline being drawn, or else the piece drawn last.
  void Delete();
  // Writes the level file; false (and the status says why) when it cannot be written.
  bool Save();

  const LevelDraft& draft() const { return draft_; }
  const DraftAnalysis& analysis() const { return analysis_; }
  const std::string& path() const { return path_; }
  // For a script's dump: {"file", "grid_size", "rect", "cell", "pieces": [[[x, y]...]...],
  // "drawing", "problems", "solutions", "effort"}, in reference units like the board's.
  JsonMap Describe() const;
  // The grid point nearest a screen point over the board, if any lies within half a cell.
  std::optional<GridPoint> PointAt(Vector2 screenPoint) const;

 private:
  void Refresh();

  LevelDraft draft_;
  std::string path_;
  DraftAnalysis analysis_;
  std::optional<GridPoint> pressed_;
  std::string saved_;  // what the status says after a save, until the next change
};

// The editor scene: a canvas with the background, a title, the board and the panel.
LevelEditor& BuildEditorScene(Scene& scene, LevelDraft draft, const std::string& path);

}  // namespace quorrel
