#pragma once
// The building blocks of the game's interface in its look: labels in the two weights, icons,
// cards, primary and round buttons, currency pills and the background. Every screen and popup
// is put together from these, so the look lives in one place (with the colours in
// engine/ui/palette.h).

#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/icons.h"
#include "engine/ui/palette.h"
#include "engine/ui/text.h"

namespace quorrel {

class Button;
class RoundedRect;

namespace kit {

// Anchors, pivot, position and size in one call.
void Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
           Vector2 position, Vector2 size);
// A child centred at `position` relative to its parent's centre.
GameObject& Child(GameObject& parent, const std::string& name, Vector2 position, Vector2 size);
// A child covering its parent.
GameObject& Cover(GameObject& parent, const std::string& name);

Text& Label(GameObject& parent, const std::string& name, const std::string& text, float size,
            FontFace face = FontFace::Regular, Color color = palette::kText,
            TextAnchor alignment = TextAnchor::MiddleCenter);
// A label of one icon, sized to the icon.
Text& IconLabel(GameObject& parent, const std::string& name, Icon icon, float size, Color color);

RoundedRect& Card(GameObject& object, Color color = palette::kSurface,
                  float radius = palette::kCardRadius);

// An 88-unit primary button with a label (and an icon before it, when given).
struct LabelledButton {
  Button& button;
  Text& label;
};
LabelledButton PrimaryButtonWithLabel(GameObject& parent, const std::string& name,
                                      const std::string& text, Vector2 position, float width,
                                      Color color = palette::kPrimary);
Button& PrimaryButton(GameObject& parent, const std::string& name, const std::string& text,
                      Vector2 position, float width, Color color = palette::kPrimary);
Button& PrimaryButton(GameObject& parent, const std::string& name, const std::string& text,
                      Icon icon, Vector2 position, float width, Color color = palette::kPrimary);
// A round icon button.
Button& RoundButton(GameObject& parent, const std::string& name, Icon icon, Vector2 position,
                    float diameter = 64, Color color = palette::kRaisedSurface,
                    Color iconColor = palette::kText);

// A pill with a currency icon and its amount. The amount follows every change of the currency,
// or, with `writtenByCurrencyManager`, shows only what the currency service writes into the
// currency's text (the coin flight counts the coins up this way as they land).
struct CurrencyPillParts {
  GameObject& root;
  Text& icon;
  Text& amount;
};
CurrencyPillParts CurrencyPill(GameObject& parent, const std::string& name,
                               const std::string& currencyId, Icon icon, Color iconColor,
                               Vector2 position, float width,
                               bool writtenByCurrencyManager = false);

// The screen's background: the ink colour with a faint vertical gradient.
GameObject& Background(GameObject& parent);

}  // namespace kit
}  // namespace quorrel
