/*
 * Draws text as one textured quad per line. Setters that change the line images mark them stale,
 * while alignment and spacing only ask for a new mesh. BuildParts renders stale lines first
 * through RenderLines, then places them in the layout rectangle. The text owns its line textures
 * and gives them back through the UI system before rendering again and when destroyed.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"

namespace quorrel {

namespace {
float MinimumSize() {
  const UISystem* ui = UISystem::TryGet();
  return ui != nullptr ? ui->MinimumTextSize() : 0;
}
}  // namespace

Text::Text() {
  raycastTarget = false;
}

Text::~Text() {
  ReleaseLines();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  linesStale_ = true;
  SetVerticesDirty();
}

void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  linesStale_ = true;
  SetVerticesDirty();
}

void Text::SetFont(FontFace face) {
  if (face == font_) return;
  font_ = face;
  linesStale_ = true;
  SetVerticesDirty();
}

void Text::SetIcon(Icon icon) {
  SetFont(FontFace::Icons);
  SetText(IconText(icon));
}

void Text::SetShrinkToFit(bool shrink) {
  if (shrink == shrinkToFit_) return;
  shrinkToFit_ = shrink;
  linesStale_ = true;
  SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  SetVerticesDirty();
}

float Text::DrawnSize() const {
  // Icons are exempt from the minimum text size.
  if (font_ == FontFace::Icons) return fontSize_;
  return std::max(fontSize_, MinimumSize());
}

void Text::OnMinimumSizeChanged() {
  // Text already above the minimum keeps its textures: at size 20, a minimum going from 12 to 16
  // changes nothing.
  if (DrawnSize() == renderedSize_ && !linesStale_) return;
  linesStale_ = true;
  SetVerticesDirty();
}

void Text::OnDestroy() {
  ReleaseLines();
}

void Text::ReleaseLines() {
  UISystem* ui = UISystem::TryGet();
  for (Line& line : lines_) {
    if (line.texture && ui != nullptr && ui->textures() != nullptr)
      ui->textures()->ReleaseTexture(line.texture);
  }
  // Emptying the list keeps a later call, such as the destructor's after OnDestroy, from releasing
  // a texture twice.
  lines_.clear();
  linesStale_ = true;
}

void Text::RenderLines() {
  ReleaseLines();
  UISystem* ui = UISystem::TryGet();
  FontProvider* fonts = ui != nullptr ? ui->fonts() : nullptr;
  renderedSize_ = DrawnSize();
  std::size_t begin = 0;
  // With `<=`, empty text still makes one empty line, and a trailing newline makes a last empty
  // one.
  while (begin <= text_.size()) {
    std::size_t end = text_.find('\n', begin);
    if (end == std::string::npos) end = text_.size();
    // The starting size stands in for a measured one when there is no font provider.
    Line line{text_.substr(begin, end - begin), {}, {0, renderedSize_}};
    if (fonts != nullptr) {
      const float size = FittingSize(*fonts, line.text);
      line.size = fonts->MeasureText(line.text, size, font_);
      if (!line.text.empty()) {
        line.texture = fonts->RenderText(line.text, size, font_);
        ++renderCount_;
      }
    }
    lines_.push_back(std::move(line));
    begin = end + 1;
  }
  linesStale_ = false;
  // Remembered because shrunk lines depend on the width; BuildParts renders them again when it
  // differs.
  renderedForWidth_ = layoutRect().width;
}

float Text::FittingSize(FontProvider& fonts, const std::string& line) const {
  const float width = layoutRect().width;
  if (!shrinkToFit_ || line.empty() || width <= 0) return renderedSize_;
  float size = renderedSize_;
  // Widths follow the size nearly in proportion; a font's rounding may leave a line a little
  // wide, so a few whole-size steps more make sure.
  for (int step = 0; step < 8 && size > 1; ++step) {
    const float measured = fonts.MeasureText(line, size, font_).x;
    if (measured <= width) break;
    // For a width of 100, size 20 measuring 130 goes to floor(15.38) = 15. The `size - 1` bound
    // makes every step shrink, even when the proportion would hardly change the size.
    size = std::max(1.0f, std::min(size - 1, std::floor(size * width / measured)));
  }
  // Shrinking never goes below the smallest size that stays readable.
  return font_ == FontFace::Icons ? size : std::max(size, MinimumSize());
}

// Measures at the full drawn size, without shrinking to fit, and touches no line textures.
Vector2 Text::PreferredSize() const {
  UISystem* ui = UISystem::TryGet();
  FontProvider* fonts = ui != nullptr ? ui->fonts() : nullptr;
  const float size = DrawnSize();
  float width = 0;
  int count = 0;
  std::size_t begin = 0;
  while (begin <= text_.size()) {
    std::size_t end = text_.find('\n', begin);
    if (end == std::string::npos) end = text_.size();
    if (fonts != nullptr)
      width = std::max(width, fonts->MeasureText(text_.substr(begin, end - begin), size, font_).x);
    ++count;
    begin = end + 1;
  }
  // The first line takes the font size and each further one a step: three lines at size 20 and
  // spacing 1.2 need 20 × 3.4 = 68, the block height BuildParts uses.
  return {width, size * (1 + lineSpacing_ * static_cast<float>(count - 1))};
}

void Text::BuildParts(std::vector<MeshPart>& parts) {
  if (linesStale_ || (shrinkToFit_ && layoutRect().width != renderedForWidth_)) RenderLines();
  const Rect r = layoutRect();
  const float fontSize = renderedSize_;
  // The anchors must stay in row order, three to a row: value 5 gives column 2 and row 1, right
  // and middle.
  const int column = static_cast<int>(alignment_) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(alignment_) / 3;     // 0 upper, 1 middle, 2 lower
  const float step = fontSize * lineSpacing_;
  const float blockHeight =
      lines_.empty() ? 0 : step * static_cast<float>(lines_.size() - 1) + fontSize;
  float top = r.yMax();
  if (row == 1) top = r.yMax() - (r.height - blockHeight) / 2;
  if (row == 2) top = r.yMin() + blockHeight;
  const Color32 c = vertexColor();
  // The parts and the helper keep their buffers from build to build: a text that changes (a
  // recycled list row) rebuilds without allocating.
  VertexHelper& vh = scratch_;
  std::size_t count = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    const float lineTop = top - step * static_cast<float>(i);
    // A line without a texture draws nothing but keeps its place, as `lineTop` follows from its
    // index.
    if (!line.texture) continue;
    float x = r.xMin();
    if (column == 1) x = r.xMin() + (r.width - line.size.x) / 2;
    if (column == 2) x = r.xMax() - line.size.x;
    // The line box is centred on the font size's band, whatever height the font reports.
    const float y = lineTop - fontSize + (fontSize - line.size.y) / 2;
    vh.Clear();
    AddQuad(vh, {x, y, line.size.x, line.size.y}, {0, 0, 1, 1}, c);
    ApplyModifiers(vh);
    if (parts.size() <= count) parts.emplace_back();
    MeshPart& part = parts[count++];
    part.mesh.vertices.assign(vh.mesh().vertices.begin(), vh.mesh().vertices.end());
    part.mesh.indices.assign(vh.mesh().indices.begin(), vh.mesh().indices.end());
    part.texture = line.texture;
  }
  // Drops parts left from a build with more lines.
  parts.resize(count);
}

}  // namespace quorrel
