#pragma once
// The tray as the player will first see the draft's pieces: the game's tray grid for that many
// pieces, each piece scaled to fit its cell as the game scales it, in the editor's colours.

#include "editor/level_draft.h"
#include "engine/ui/graphic.h"

namespace quorrel {

class TrayPreview : public Graphic {
 public:
  // The tray's fewest columns, as the game's board settings give them by default.
  static constexpr int kPiecesInRow = 5;

  // The draft to show; kept by reference, so it lives as long as the preview shows it.
  void Show(const LevelDraft& draft);
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  const LevelDraft* draft_ = nullptr;
};

}  // namespace quorrel
