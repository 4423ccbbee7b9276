#include "ui/game_screen_layout.h"

#include <algorithm>

#include "board/game_area.h"
#include "engine/rect_transform.h"
#include "ui/screen_shape.h"

namespace quorrel {

namespace {

void PlaceControls(const GameScreenParts& parts, float offsetX, float centreY) {
  for (const GameScreenParts::Control& control : parts.controls) {
    if (control.rect == nullptr) continue;
    control.rect->anchorMin = {0.5f, 0};
    control.rect->anchorMax = {0.5f, 0};
    control.rect->anchoredPosition = {control.x + offsetX, centreY};
  }
}

}  // namespace

void LayOutGameScreen(const GameScreenParts& parts, const GameScreenMeasures& m, Vector2 screen) {
  if (parts.area == nullptr) return;
  RectTransform& area = *parts.area;
  if (!IsWide(screen)) {
    // The full width but the margins, from under the top bar down to the buttons.
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.pivot = {0.5f, 0.5f};
    area.sizeDelta = {-2 * m.side, -(m.topBarSpace + m.bannerSpace + m.buttonsBand)};
    area.anchoredPosition = {0, (m.bannerSpace + m.buttonsBand - m.topBarSpace) / 2};
    if (parts.gameArea != nullptr) parts.gameArea->SetSpaceBelowTrayBeside(0);
    PlaceControls(parts, 0, m.bannerSpace + m.buttonsBand / 2);
    return;
  }
  // The board takes the height between the bar and the strip (less a margin above the strip),
  // unless the width is too short for it and a tray beside it at least as wide as the buttons.
  float rowLeft = 0;
  float rowRight = 0;
  for (const GameScreenParts::Control& control : parts.controls) {
    if (control.rect == nullptr) continue;
    rowLeft = std::min(rowLeft, control.x - control.rect->sizeDelta.x / 2);
    rowRight = std::max(rowRight, control.x + control.rect->sizeDelta.x / 2);
  }
  const float narrowestTray = rowRight - rowLeft + 2 * m.side;
  const float top = screen.y - m.topBarSpace;
  const float bottom = m.bannerSpace + m.side;
  const float height = std::max(0.0f, top - bottom);
  const float width = std::max(0.0f, screen.x - 2 * m.side);
  float board =
      std::min(height, std::max(0.0f, width - m.spaceBetween) / (1 + m.trayShareOfBoard * 0.75f));
  float tray = std::max(0.0f, std::min(width - m.spaceBetween - board, board * m.trayShareOfBoard));
  if (tray < narrowestTray) {
    tray = narrowestTray;
    board = std::max(0.0f, std::min(height, width - m.spaceBetween - tray));
  }
  const float groupWidth = board + m.spaceBetween + tray;
  const float centreY = (top + bottom) / 2;
  area.anchorMin = {0.5f, 0};
  area.anchorMax = {0.5f, 0};
  area.pivot = {0.5f, 0.5f};
  area.sizeDelta = {groupWidth, board};
  area.anchoredPosition = {0, centreY};
  if (parts.gameArea != nullptr) parts.gameArea->SetSpaceBelowTrayBeside(m.buttonsBand);
  // The row of buttons stands under the tray, centred on it.
  const float trayCentre = groupWidth / 2 - tray / 2;
  PlaceControls(parts, trayCentre - (rowLeft + rowRight) / 2,
                centreY - board / 2 + m.buttonsBand / 2);
}

}  // namespace quorrel
