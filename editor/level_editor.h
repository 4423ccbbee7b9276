#pragma once
// The level editor's screen: the board of grid points to draw pieces on, what the level check and
// the solver say of the level as it stands, and the buttons (undo, redo, delete, save, and the
// cut and join tools). Press grid points one after another to draw a piece's outline and its first
// point again to close it; drag a corner of a piece to another grid point to move it. With Cut,
// two points of a piece's outline cut it in two along the line between them; with Join, a press
// in each of two neighbouring pieces makes them one.

#include <string>

#include "editor/level_draft.h"
#include "engine/component.h"
#include "engine/ui/event_system.h"
#include "platform/json_value.h"
#include "platform/result.h"

namespace quorrel {

class DraftImage;
class TrayPreview;
class GameObject;
class Scene;
class Text;
class Button;

// What a press on the board does.
enum class EditorTool { Draw, Cut, Join };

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
  Button* cutButton = nullptr;
  Button* joinButton = nullptr;
  Text* hintText = nullptr;
  TrayPreview* tray = nullptr;  // in the problems' place while there are none

  void Start() override { Refresh(); }
  // The keys: Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Delete or Backspace delete, Ctrl+S save;
  // the back key (Escape) puts a tool down or drops the outline being drawn.
  void Update() override;
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;

  void Undo();
  void Redo();
  // Drops the outline being drawn, or else the piece drawn last.
  void Delete();
  // Takes up a tool; the tool in hand again puts it down (back to drawing).
  void ChooseTool(EditorTool tool);
  EditorTool tool() const { return tool_; }
  // Writes the level file, or says why it cannot be written (the status shows it too).
  Result<void> Save();

  const LevelDraft& draft() const { return draft_; }
  const DraftAnalysis& analysis() const { return analysis_; }
  const std::string& path() const { return path_; }
  // For a script's dump: {"file", "grid_size", "rect", "cell", "pieces": [[[x, y]...]...],
  // "drawing", "problems", "solutions", "effort"}, in reference units like the board's.
  JsonMap Describe() const;
  // The grid point nearest a screen point over the board, if any lies within half a cell.
  std::optional<GridPoint> PointAt(Vector2 screenPoint) const;
  // The screen point in the grid's units (0 to the grid size across the board), if over it.
  std::optional<Vector2> GridPositionAt(Vector2 screenPoint) const;

 private:
  Result<void> WriteLevelFile() const;
  void Refresh();
  void PressWithTool(GridPoint point, Vector2 position);

  EditorTool tool_ = EditorTool::Draw;
  std::optional<GridPoint> cutFrom_;      // the cut's first point, once pressed
  std::optional<std::size_t> joinFirst_;  // the first piece to join, once pressed
  std::string toolSays_;                  // why the last press with a tool did nothing

  LevelDraft draft_;
  std::string path_;
  DraftAnalysis analysis_;
  std::optional<GridPoint> pressed_;
  std::string saved_;  // what the status says after a save, until the next change
};

// The editor scene: a canvas with the background, a title, the board and the panel.
LevelEditor& BuildEditorScene(Scene& scene, LevelDraft draft, const std::string& path);

}  // namespace quorrel
