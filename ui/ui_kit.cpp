/*
 * Builds interface objects by creating children through the parent's scene, setting their
 * rectangles and adding drawing and input components. Child and Cover make the empty objects,
 * Label and IconLabel make text objects, and Card gives an existing object its shape. The button
 * and pill builders combine these: a button gets its shape first, then its label or icon, and last
 * goes through MakeButton, which needs that shape. The builders return references to what they
 * made, so a caller can adjust the parts afterwards, as the icon button does with the label of the
 * plain one.
 */
#include "ui/ui_kit.h"

#include "engine/ui/button_look.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "framework/button_sound.h"
#include "framework/currency_text.h"

namespace quorrel::kit {

namespace {

// A rectangle whose colour runs from `bottom` to `top`.
class VerticalGradient : public Graphic {
 public:
  Color bottom;
  Color top;
  void OnPopulateMesh(VertexHelper& vh) override {
    vh.Clear();
    const Rect r = layoutRect();
    const Color32 b = Color32::FromColor(bottom);
    const Color32 t = Color32::FromColor(top);
    // The corners run bottom left, top left, top right, bottom right, and the two triangles share
    // the diagonal from 0 to 2. Both lower corners have one colour and both upper corners the
    // other, so the blend between them runs straight up. Changing the vertex order means changing
    // the triangle indices with it.
    vh.AddVert({r.xMin(), r.yMin(), 0}, b, {0, 0, 0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, t, {0, 1, 0, 0});
    vh.AddVert({r.xMax(), r.yMax(), 0}, t, {1, 1, 0, 0});
    vh.AddVert({r.xMax(), r.yMin(), 0}, b, {1, 0, 0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
  }
};

// Turns an object that already has its shape into a button. The look keeps the address of
// `background`, so the shape has to stay alive as long as the look uses it.
Button& MakeButton(GameObject& object, RoundedRect& background) {
  Button& button = object.AddComponent<Button>();
  ButtonLook& look = object.AddComponent<ButtonLook>();
  look.background = &background;
  object.AddComponent<ButtonSound>("button");
  return button;
}

}  // namespace

void Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
           Vector2 position, Vector2 size) {
  RectTransform& t = object.rectTransform();
  t.anchorMin = anchorMin;
  t.anchorMax = anchorMax;
  t.pivot = pivot;
  t.anchoredPosition = position;
  t.sizeDelta = size;
}

GameObject& Child(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
  GameObject& object = parent.scene().CreateObject(name, &parent);
  Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return object;
}

GameObject& Cover(GameObject& parent, const std::string& name) {
  GameObject& object = parent.scene().CreateObject(name, &parent);
  object.rectTransform().StretchToParent();
  return object;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text, float size,
            FontFace face, Color color, TextAnchor alignment) {
  GameObject& object = parent.scene().CreateObject(name, &parent);
  // The width is the parent's sizeDelta, which equals its real width only while the parent's left
  // and right anchors coincide; under a stretched parent the caller has to set the width itself.
  // The height leaves room around the line: size 40 gives a box 52 high.
  object.rectTransform().sizeDelta = {parent.rectTransform().sizeDelta.x, size * 1.3f};
  Text& label = object.AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetFont(face);
  label.SetColor(color);
  label.SetAlignment(alignment);
  return label;
}

Text& IconLabel(GameObject& parent, const std::string& name, Icon icon, float size, Color color) {
  GameObject& object = parent.scene().CreateObject(name, &parent);
  object.rectTransform().sizeDelta = {size, size};
  Text& label = object.AddComponent<Text>();
  label.SetFontSize(size);
  label.SetIcon(icon);
  label.SetColor(color);
  label.SetAlignment(TextAnchor::MiddleCenter);
  return label;
}

RoundedRect& Card(GameObject& object, Color color, float radius) {
  RoundedRect& card = object.AddComponent<RoundedRect>();
  card.SetColor(color);
  card.SetRadius(radius);
  card.SetShadow(true);
  return card;
}

LabelledButton PrimaryButtonWithLabel(GameObject& parent, const std::string& name,
                                      const std::string& text, Vector2 position, float width,
                                      Color color) {
  GameObject& object = Child(parent, name, position, {width, 88});
  RoundedRect& background = Card(object, color, palette::kButtonRadius);
  Text& label = Label(object, "label", text, palette::kCardTitleSize, FontFace::SemiBold);
  // Replaces the box Label chose with the whole button, so the centred text sits in the middle of
  // the button whatever its width.
  label.rectTransform().StretchToParent();
  return {MakeButton(object, background), label};
}

Button& PrimaryButton(GameObject& parent, const std::string& name, const std::string& text,
                      Vector2 position, float width, Color color) {
  return PrimaryButtonWithLabel(parent, name, text, position, width, color).button;
}

Button& PrimaryButton(GameObject& parent, const std::string& name, const std::string& text,
                      Icon icon, Vector2 position, float width, Color color) {
  // The struct holds references, so the const copy still lets the button and its label be changed
  // below. If the label reports no preferred width, the width is estimated at 15 units per byte of
  // the text.
  const LabelledButton made = PrimaryButtonWithLabel(parent, name, text, position, width, color);
  Button& button = made.button;
  GameObject& object = button.gameObject();
  Text& label = made.label;
  // The icon and the text as one group, centred together.
  const float textWidth =
      label.PreferredSize().x > 0 ? label.PreferredSize().x : static_cast<float>(text.size()) * 15;
  const float iconSize = 40;
  const float gap = 10;
  // With text 100 wide the group is 150 wide. The label's centre goes to 25, so the text spans -25
  // to 75, and the icon's centre goes to -55, so it spans -75 to -35. That leaves the gap of 10
  // and centres the whole on the button.
  const float total = iconSize + gap + textWidth;
  // The label was stretched over the button, so its horizontal anchors must meet in the middle
  // before a width and an offset from the centre mean anything. Vertically it stays stretched,
  // which is why its height delta is 0. The 4 extra units are slack around the measured text.
  label.rectTransform().anchorMin = {0.5f, 0};
  label.rectTransform().anchorMax = {0.5f, 1};
  label.rectTransform().sizeDelta = {textWidth + 4, 0};
  label.rectTransform().anchoredPosition = {(iconSize + gap) / 2, 0};
  Text& glyph = IconLabel(object, "icon", icon, iconSize, palette::kText);
  glyph.rectTransform().anchoredPosition = {-total / 2 + iconSize / 2, 0};
  return button;
}

Button& RoundButton(GameObject& parent, const std::string& name, Icon icon, Vector2 position,
                    float diameter, Color color, Color iconColor) {
  GameObject& object = Child(parent, name, position, {diameter, diameter});
  RoundedRect& background = Card(object, color, RoundedRect::kPill);
  IconLabel(object, "icon", icon, diameter * 0.55f, iconColor);
  return MakeButton(object, background);
}

CurrencyPillParts CurrencyPill(GameObject& parent, const std::string& name,
                               const std::string& currencyId, Icon icon, Color iconColor,
                               Vector2 position, float width, bool writtenByCurrencyManager) {
  constexpr float kHeight = 44;
  GameObject& pill = Child(parent, name, position, {width, kHeight});
  RoundedRect& shape = pill.AddComponent<RoundedRect>();
  shape.SetRadius(RoundedRect::kPill);
  shape.SetColor(palette::kSurface);
  shape.SetBorder(palette::kOutline, 2);
  shape.raycastTarget = false;
  Text& glyph = IconLabel(pill, "icon", icon, 28, iconColor);
  glyph.rectTransform().anchorMin = {0, 0.5f};
  glyph.rectTransform().anchorMax = {0, 0.5f};
  // Measured from the pill's left edge: a margin of 8 plus half of the 28-unit icon, so the icon
  // covers 8 to 36.
  glyph.rectTransform().anchoredPosition = {8 + 14, 0};
  // The amount fills the pill right of the icon.
  Text& amount = Label(pill, "amount", "0", palette::kBodySize, FontFace::SemiBold, palette::kText);
  // Stretched anchors make the size a difference from the pill's: 58 narrower and shifted right by
  // 15 leaves 29 + 15 = 44 free at the left and 29 - 15 = 14 at the right. In a pill 150 wide the
  // amount spans 44 to 136, starting 8 after the icon.
  Place(amount.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {15, 0}, {-58, 0});
  amount.SetShrinkToFit(true);  // a large balance stays clear of the icon and inside the pill
  // The amount gets one writer or the other. With a CurrencyText as well, the text would follow
  // the balance at once and spoil a count that the currency service writes step by step.
  if (!writtenByCurrencyManager) {
    amount.gameObject().AddComponent<CurrencyText>(currencyId);
    return {pill, glyph, amount};
  }
  // Without a currency manager, or with an id it does not know, no writer is attached here and the
  // label keeps its initial "0". The writer is stored before the update is requested, and it
  // replaces the one the currency had before.
  if (CurrencyManager::Exists()) {
    CurrencyManager& currencies = *CurrencyManager::Instance();
    if (CurrencyInfo* info = currencies.GetCurrencyInfo(currencyId)) {
      info->settings.currencyText = TextWriterFor(amount);
      currencies.UpdateCurrencyText(currencyId, -1);
    }
  }
  return {pill, glyph, amount};
}

GameObject& Background(GameObject& parent) {
  GameObject& object = Cover(parent, "background");
  VerticalGradient& gradient = object.AddComponent<VerticalGradient>();
  gradient.bottom = palette::kBackgroundBottom;
  gradient.top = palette::kBackgroundTop;
  gradient.raycastTarget = false;
  return object;
}

}  // namespace quorrel::kit
