/*
 * Turns presses, keys and buttons into edits of one LevelDraft and shows the outcome. A pointer
 * release goes to the draft as a corner or a corner move, or to PressWithTool when Cut or Join is
 * in hand. After an edit Refresh analyses the draft again and rewrites the board image, texts,
 * tray and button states from that one analysis, so new editing code has to end in Refresh too.
 * BuildEditorScene creates the widgets and hands their pointers to the editor; the first Refresh
 * comes later, from Start.
 */
#include "editor/level_editor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "board/board_dump.h"
#include "editor/draft_image.h"
#include "editor/tray_preview.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json_value.h"
#include "ui/ui_kit.h"

namespace quorrel {
namespace {

// Width and height of the square board, in the same units as the 680-wide texts around it.
constexpr float kBoardSide = 660;
// Problems listed at once; the rest are counted.
constexpr std::size_t kProblemsShown = 5;
// Used twice: as the hint's first text when the scene is built, and by Refresh whenever drawing is
// the tool in hand.
constexpr const char* kDrawHint =
    "Press grid points to draw a piece; its first point again closes it. Drag a corner to move it.";

// The order of the tests matters. A negative count gives no text, and giving up is reported only
// below two solutions, since two already show that the level is not unique. One solution found
// with effort 40 reads "1 solution · effort 40"; a capped count of 2 reads "at least 2 solutions".
std::string SolutionsText(const DraftAnalysis& a) {
  if (a.solutions < 0) return "";
  if (a.gaveUp && a.solutions < 2) return Format("The solver gave up after {0} nodes", a.effort);
  const std::string count =
      a.capped ? Format("at least {0}", a.solutions) : std::to_string(a.solutions);
  return Format("{0} solution{1} · effort {2}", count, a.solutions == 1 && !a.capped ? "" : "s",
                a.effort);
}

}  // namespace

std::optional<Vector2> LevelEditor::GridPositionAt(Vector2 screenPoint) const {
  if (image == nullptr) return std::nullopt;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(image->rectTransform(), screenPoint, &local))
    return std::nullopt;
  // Local coordinates are measured from the rect's own corner before dividing by the cell. With a
  // rect starting at x = -330 and a cell of 66, local x 0 becomes 5 grid units.
  const Rect r = image->rectTransform().rect();
  const float cell = image->cell();
  // Without this test a cell of zero would be divided by below.
  if (cell <= 0) return std::nullopt;
  return Vector2{(local.x - r.x) / cell, (local.y - r.y) / cell};
}

std::optional<GridPoint> LevelEditor::PointAt(Vector2 screenPoint) const {
  const std::optional<Vector2> at = GridPositionAt(screenPoint);
  if (!at) return std::nullopt;
  const float gx = at->x, gy = at->y;
  const GridPoint p{static_cast<int>(std::lround(gx)), static_cast<int>(std::lround(gy))};
  if (std::fabs(gx - static_cast<float>(p.x)) > 0.5f ||
      std::fabs(gy - static_cast<float>(p.y)) > 0.5f)
    return std::nullopt;
  // The upper bound is inclusive because points sit on the corners of cells: a grid of size 10 has
  // points 0 to 10. A press slightly outside still counts, as -0.4 rounds to 0, while -0.6 rounds
  // to -1 and is refused.
  if (p.x < 0 || p.y < 0 || p.x > draft_.gridSize() || p.y > draft_.gridSize()) return std::nullopt;
  return p;
}

void LevelEditor::OnPointerDown(const PointerEventData& eventData) {
  // A press off the grid stores nothing, which makes OnPointerUp ignore the release that follows.
  pressed_ = PointAt(eventData.position);
}

void LevelEditor::OnPointerUp(const PointerEventData& eventData) {
  // The stored press is taken and cleared before any return, so it cannot be paired with a later
  // release.
  const std::optional<GridPoint> from = pressed_;
  pressed_.reset();
  const std::optional<GridPoint> to = PointAt(eventData.position);
  if (!from || !to) return;
  if (tool_ != EditorTool::Draw) {
    // A tool acts only when press and release hit the same grid point. The exact position goes
    // along as well, because Join asks which piece lies under the pointer and a rounded grid point
    // may fall on an outline.
    if (*from == *to) PressWithTool(*to, GridPositionAt(eventData.position).value_or(Vector2{}));
    return;
  }
  bool changed = false;
  // Corners move only while no outline is being drawn. During drawing, a drag between two
  // different points matches neither branch and changes nothing.
  if (!(*from == *to) && draft_.drawing().empty()) {
    // A corner dragged to another point moves; a drag from anywhere else is no press.
    if (const auto corner = draft_.CornerAt(*from))
      changed = draft_.MoveCorner(corner->first, corner->second, *to);
  } else if (*from == *to) {
    // Adds a corner to the outline being drawn or closes it; the draft decides which and returns
    // whether anything changed.
    changed = draft_.Press(*to);
  }
  if (changed) Refresh();
}

void LevelEditor::PressWithTool(GridPoint point, Vector2 position) {
  // The message belongs to the previous press, so it goes before this one is judged.
  toolSays_.clear();
  if (tool_ == EditorTool::Cut) {
    const bool onAPiece = std::any_of(draft_.pieces().begin(), draft_.pieces().end(),
                                      [point](const Outline& o) { return OnOutline(o, point); });
    // First press of a cut: the point is kept only if it lies on some piece's outline. The second
    // press is not tested here, since SplitPiece refuses a line that no piece can be cut along.
    if (!cutFrom_) {
      if (onAPiece) {
        cutFrom_ = point;
      } else {
        toolSays_ = "A cut starts on a piece's outline";
      }
    } else if (point == *cutFrom_) {
      // Pressing the starting point again takes it back, and Cut stays in hand.
      cutFrom_.reset();
    } else if (draft_.SplitPiece(*cutFrom_, point)) {
      cutFrom_.reset();
      tool_ = EditorTool::Draw;
    } else {
      toolSays_ = "No piece can be cut along that line: it must run inside one piece";
      // A refused cut also forgets its start, so the next press begins a new cut instead of
      // retrying from the old point.
      cutFrom_.reset();
    }
  } else if (tool_ == EditorTool::Join) {
    // Uses the unrounded position, so any spot inside a piece will do.
    const std::optional<std::size_t> piece = draft_.PieceAt(position);
    if (!piece) {
      toolSays_ = "Press inside a piece";
    } else if (!joinFirst_ || *joinFirst_ == *piece) {
      // Covers two cases: with nothing chosen the piece becomes the first one, and pressing the
      // chosen piece again lets go of it.
      joinFirst_ = joinFirst_ ? std::nullopt : piece;
    } else if (draft_.MergePieces(std::min(*joinFirst_, *piece), std::max(*joinFirst_, *piece))) {
      // The remembered index is dropped after a merge because the list of pieces has changed under
      // it.
      joinFirst_.reset();
      tool_ = EditorTool::Draw;
    } else {
      toolSays_ = "Only pieces that share a stretch of outline can be joined";
      joinFirst_.reset();
    }
  }
  // Runs even when the draft is unchanged: a newly chosen cut start, a chosen piece or a refusal
  // message has to be shown as well.
  Refresh();
}

void LevelEditor::ChooseTool(EditorTool tool) {
  // Choosing the tool already in hand returns to Draw. Update relies on this when it passes tool_
  // itself to put the tool down.
  tool_ = tool_ == tool ? EditorTool::Draw : tool;
  // A half-finished cut or join does not survive a change of tool.
  cutFrom_.reset();
  joinFirst_.reset();
  toolSays_.clear();
  Refresh();
}

void LevelEditor::Update() {
  Input& input = Engine::Get().input();
  for (const KeyPress& key : input.keysDown()) {
    if (key.ctrl && key.name == "Z") {
      // Shift turns Ctrl+Z into redo, the same action as Ctrl+Y.
      key.shift ? Redo() : Undo();
    } else if (key.ctrl && key.name == "Y") {
      Redo();
    } else if (key.ctrl && key.name == "S") {
      (void)Save();  // the status says how it went
    } else if (!key.ctrl && (key.name == "Delete" || key.name == "Backspace")) {
      Delete();
    }
  }
  if (input.GetBackKeyDown()) {
    input.UseBackKey();
    // One press undoes one thing: a tool in hand is put down first, and only with Draw in hand is
    // the unfinished outline dropped.
    if (tool_ != EditorTool::Draw) {
      ChooseTool(tool_);
    } else if (draft_.CancelDrawing()) {
      Refresh();
    }
  }
}

void LevelEditor::Undo() {
  if (draft_.Undo()) Refresh();
}

void LevelEditor::Redo() {
  if (draft_.Redo()) Refresh();
}

void LevelEditor::Delete() {
  // The short circuit keeps a finished piece when an unfinished outline was dropped. The empty
  // test must come before size() - 1, which would wrap round to a huge index on an empty list.
  const bool changed = draft_.CancelDrawing() ||
                       (!draft_.pieces().empty() && draft_.DeletePiece(draft_.pieces().size() - 1));
  if (changed) Refresh();
}

Result<void> LevelEditor::Save() {
  // A draft with problems is not held back here; if the write succeeds, the status adds that the
  // level is not playable yet.
  const Result<void> written = WriteLevelFile();
  if (!written) {
    saved_ = "Not saved: " + written.error();
  } else {
    const std::string name = std::filesystem::path(path_).filename().string();
    saved_ = analysis_.problems.empty() ? Format("Saved {0}", name)
                                        : Format("Saved {0}, not playable yet", name);
  }
  // Must follow the assignment to saved_, because Refresh takes the message out and shows it once.
  Refresh();
  return written;
}

Result<void> LevelEditor::WriteLevelFile() const {
  const Result<std::string> text = draft_.LevelText(NowMilliseconds());
  // Only the first line of the error is kept, as the status is a single line. Without a line break
  // find gives npos and substr keeps the whole text. Returning here also means that a draft that
  // yields no text leaves the file untouched.
  if (!text) return Error{text.error().substr(0, text.error().find('\n'))};
  return files::WriteText(path_, text.value());
}

void LevelEditor::Refresh() {
  // Taking the message out here makes it last for exactly one refresh; the next edit shows the
  // status without it.
  const std::string saved = std::move(saved_);
  saved_.clear();
  analysis_ = draft_.Analyse();
  // joinFirst_ is an index, and an undo or delete may have shortened the list. It has to be
  // checked before the image is given it on the next line.
  if (joinFirst_ && *joinFirst_ >= draft_.pieces().size()) joinFirst_.reset();
  if (image != nullptr) image->Show(draft_, cutFrom_, joinFirst_);
  if (hintText != nullptr) {
    switch (tool_) {
      case EditorTool::Draw:
        hintText->SetText(kDrawHint);
        break;
      case EditorTool::Cut:
        hintText->SetText(cutFrom_
                              ? "Press where the cut ends, on the same piece's outline"
                              : "Cut: press a point on a piece's outline where the cut starts");
        break;
      case EditorTool::Join:
        hintText->SetText(joinFirst_ ? "Press inside a neighbouring piece to join it"
                                     : "Join: press inside the first of two neighbouring pieces");
        break;
    }
  }
  // Built up in layers: solutions or the number of problems, then the outline in progress, then a
  // save message in front, as in "Saved a.json · 2 problems · drawing a piece: 3 corners". A
  // tool's message replaces all of it.
  if (statusText != nullptr) {
    std::string status = analysis_.problems.empty()
                             ? SolutionsText(analysis_)
                             : Format("{0} problem{1}", analysis_.problems.size(),
                                      analysis_.problems.size() == 1 ? "" : "s");
    if (!draft_.drawing().empty())
      status += Format("{0}drawing a piece: {1} corner{2}", status.empty() ? "" : " · ",
                       draft_.drawing().size(), draft_.drawing().size() == 1 ? "" : "s");
    if (!saved.empty()) status = saved + " · " + status;
    if (!toolSays_.empty()) status = toolSays_;
    statusText->SetText(status);
  }
  if (problemsText != nullptr) {
    std::string lines;
    // Seven problems give five lines and then "… and 2 more".
    for (std::size_t i = 0; i < analysis_.problems.size() && i < kProblemsShown; ++i)
      lines += (lines.empty() ? "" : "\n") + analysis_.problems[i];
    if (analysis_.problems.size() > kProblemsShown)
      lines += Format("\n… and {0} more", analysis_.problems.size() - kProblemsShown);
    problemsText->SetText(lines);
  }
  if (tray != nullptr) {
    const bool playable = analysis_.problems.empty();
    // The tray takes the same place as the problem list, so it is visible only when that list is
    // empty.
    tray->gameObject().SetActive(playable);
    if (playable) tray->Show(draft_);
  }
  if (undoButton != nullptr) undoButton->SetInteractable(draft_.CanUndo());
  if (redoButton != nullptr) redoButton->SetInteractable(draft_.CanRedo());
  if (deleteButton != nullptr)
    deleteButton->SetInteractable(!draft_.drawing().empty() || !draft_.pieces().empty());
  // A tool needs closed pieces, and cannot be taken up halfway through drawing one.
  const bool toolsUsable = draft_.drawing().empty() && !draft_.pieces().empty();
  // The tool in hand keeps its button usable even when its conditions no longer hold, otherwise
  // the button could not put it down again.
  if (cutButton != nullptr) cutButton->SetInteractable(toolsUsable || tool_ == EditorTool::Cut);
  if (joinButton != nullptr)
    joinButton->SetInteractable((toolsUsable && draft_.pieces().size() >= 2) ||
                                tool_ == EditorTool::Join);
  // The tool in hand is ringed.
  for (auto [button, itsTool] :
       {std::pair{cutButton, EditorTool::Cut}, {joinButton, EditorTool::Join}}) {
    // Both buttons are visited each time, so the ring is also cleared from the tool that was just
    // put down.
    if (button == nullptr) continue;
    if (auto* background = button->gameObject().GetComponent<RoundedRect>())
      background->SetBorder(tool_ == itsTool ? palette::kStar : Color::Clear(), 4);
  }
  saved_.clear();
}

// Reports the draft as it is now together with the analysis of the last Refresh. Without an image
// there is no board to measure and the map stays empty.
JsonMap LevelEditor::Describe() const {
  JsonMap out;
  if (image == nullptr) return out;
  const JsonList rect = ScreenRectJson(image->rectTransform());
  const float width = image->rectTransform().WorldBounds().width;
  const auto points = [](const std::vector<GridPoint>& outline) {
    JsonList list;
    for (const GridPoint& p : outline) list.emplace_back(JsonList{p.x, p.y});
    return list;
  };
  JsonList pieces;
  for (const auto& piece : draft_.pieces()) pieces.emplace_back(points(piece));
  JsonList problems;
  // The full list, not the five shown on screen.
  for (const std::string& p : analysis_.problems) problems.emplace_back(p);
  out.Add("file", path_);
  out.Add("grid_size", draft_.gridSize());
  out.Add("rect", rect);
  // Derived from the board's world width rather than from the image's own cell, to match "rect": a
  // width of 660 and a grid of 10 give 66.
  out.Add("cell", width / static_cast<float>(draft_.gridSize()));
  out.Add("pieces", std::move(pieces));
  out.Add("drawing", points(draft_.drawing()));
  out.Add("problems", std::move(problems));
  out.Add("solutions", analysis_.solutions);
  out.Add("effort", analysis_.effort);
  out.Add("tool", tool_ == EditorTool::Draw ? "draw" : tool_ == EditorTool::Cut ? "cut" : "join");
  return out;
}

LevelEditor& BuildEditorScene(Scene& scene, LevelDraft draft, const std::string& path) {
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  kit::Background(canvas);
  // Read before the draft is moved into the editor below; the title still needs it afterwards.
  const int grid = draft.gridSize();
  GameObject& root = kit::Cover(canvas, "level_editor");
  LevelEditor& editor = root.AddComponent<LevelEditor>(std::move(draft), path);

  Text& title = kit::Label(root, "editor_title", "", 34, FontFace::SemiBold);
  kit::Place(title.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -36}, {680, 48});
  title.SetText(Format("{0} · {1} × {1}", std::filesystem::path(path).filename().string(), grid));
  Text& hint =
      kit::Label(root, "editor_hint", kDrawHint, 20, FontFace::Regular, palette::kMutedText);
  editor.hintText = &hint;
  kit::Place(hint.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -88}, {680, 56});

  GameObject& board = kit::Child(root, "editor_board", {0, 150}, {kBoardSide, kBoardSide});
  DraftImage& image = board.AddComponent<DraftImage>();
  editor.image = &image;

  Text& status = kit::Label(root, "editor_status", "", 28, FontFace::SemiBold);
  kit::Place(status.gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 400}, {680, 44});
  editor.statusText = &status;
  Text& problems = kit::Label(root, "editor_problems", "", 20, FontFace::Regular, palette::kDanger,
                              TextAnchor::UpperLeft);
  kit::Place(problems.gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, 380}, {680, 150});
  editor.problemsText = &problems;
  // Same position and size as the problem text above; Refresh decides whether the tray shows.
  GameObject& trayObject = kit::Child(root, "editor_tray", {0, 0}, {680, 150});
  kit::Place(trayObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, 380}, {680, 150});
  editor.tray = &trayObject.AddComponent<TrayPreview>();

  // Cut and Join stand above the middle two of the four buttons below. Centres 170 apart and
  // widths of 160 leave gaps of 10.
  editor.cutButton = &kit::PrimaryButton(root, "cut_button", "Cut", Icon::ContentCut, {-85, -485},
                                         160, palette::kRaisedSurface);
  editor.joinButton = &kit::PrimaryButton(root, "join_button", "Join", Icon::MergeType, {85, -485},
                                          160, palette::kRaisedSurface);
  // The listeners hold a reference to the editor, so it must live as long as the buttons can be
  // clicked. Both hang under the same root object.
  editor.cutButton->onClick.AddListener([&editor] { editor.ChooseTool(EditorTool::Cut); });
  editor.joinButton->onClick.AddListener([&editor] { editor.ChooseTool(EditorTool::Join); });
  const float y = -580;
  editor.undoButton = &kit::PrimaryButton(root, "undo_button", "Undo", Icon::Undo, {-255, y}, 160,
                                          palette::kRaisedSurface);
  editor.redoButton = &kit::PrimaryButton(root, "redo_button", "Redo", Icon::Redo, {-85, y}, 160,
                                          palette::kRaisedSurface);
  editor.deleteButton = &kit::PrimaryButton(root, "delete_button", "Delete", Icon::Close, {85, y},
                                            160, palette::kRaisedSurface);
  // Not stored in the editor, because Refresh has no state to set on it.
  Button& save = kit::PrimaryButton(root, "save_button", "Save", Icon::Check, {255, y}, 160);
  editor.undoButton->onClick.AddListener([&editor] { editor.Undo(); });
  editor.redoButton->onClick.AddListener([&editor] { editor.Redo(); });
  editor.deleteButton->onClick.AddListener([&editor] { editor.Delete(); });
  save.onClick.AddListener([&editor] { (void)editor.Save(); });
  return editor;
}

}  // namespace quorrel
