#pragma once
// A text label: one or more lines ('\n' separates them) in a font size and face, aligned in the
// rectangle. Each line is rendered once through the UI system's FontProvider into a white
// texture; changing the text or the size renders again, changing the colour does not. Body text
// is never drawn below the UI's smallest text size (UISystem::MinimumTextSize), which keeps it
// readable in a small window.

#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/icons.h"

namespace quorrel {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  Text();
  ~Text() override;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);
  FontFace font() const { return font_; }
  void SetFont(FontFace face);
  // Shows one icon of the icon font (the font becomes FontFace::Icons).
  void SetIcon(Icon icon);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  // Distance between line tops, in line heights.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // A line wider than the rectangle is drawn in the largest smaller size that fits its width
  // (a counter whose number outgrows its pill); off by default, when lines may overflow.
  bool shrinkToFit() const { return shrinkToFit_; }
  void SetShrinkToFit(bool shrink);

  // The size the text needs (widest line by all lines), at the size it is drawn in.
  Vector2 PreferredSize() const;
  // The font size, or the UI's smallest text size when that is larger (body text only: icons
  // keep their size).
  float DrawnSize() const;
  // The UI's scale changed: the lines are rendered again in the size that now holds.
  void OnMinimumSizeChanged();
  // How many times a line texture was rendered (tests).
  int renderCount() const { return renderCount_; }

  void OnDestroy() override;

 protected:
  void BuildParts(std::vector<MeshPart>& parts) override;

 private:
  struct Line {
    std::string text;
    TextureHandle texture;
    Vector2 size;
  };
  void ReleaseLines();
  void RenderLines();
  // The size a line is rendered in: the font size, or less to fit the width when shrinking.
  float FittingSize(FontProvider& fonts, const std::string& line) const;

  std::string text_;
  float fontSize_ = 28;
  FontFace font_ = FontFace::Regular;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool shrinkToFit_ = false;
  float renderedForWidth_ = 0;
  float renderedSize_ = 0;  // DrawnSize when the lines were rendered  // the rectangle's width when
                            // shrunk lines were rendered
  std::vector<Line> lines_;
  VertexHelper scratch_;
  bool linesStale_ = true;
  int renderCount_ = 0;
};

}  // namespace quorrel
