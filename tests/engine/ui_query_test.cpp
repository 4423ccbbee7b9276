// Finding the control a script means: by name, else by its label, topmost first, and only where
// a player could press it.
#include "engine/ui/ui_query.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

GameObject& MakeButton(UIScene& ui, const char* name, const char* label, Vector2 at,
                       GameObject* parent = nullptr) {
  GameObject& o = ui.Make(name, parent, at, {200, 80});
  o.AddComponent<Image>();
  o.AddComponent<Button>();
  GameObject& text = ui.Make("label", &o, {0, 0}, {200, 80});
  text.AddComponent<Text>().SetText(label);
  return o;
}

TEST(ClickTargets, NamesFirstThenLabelsTopmostFirstAndOnlyWherePressable) {
  UIScene ui;
  GameObject& a = MakeButton(ui, "first", "Go", {-200, 0});
  GameObject& b = MakeButton(ui, "second", "Go", {200, 0});
  GameObject& named = MakeButton(ui, "Go", "Other", {0, 300});
  ui.Step();
  auto find = [&](const char* key) {
    const auto target = FindClickTarget(ui.scene(), key);
    return target ? target->object : nullptr;
  };
  EXPECT_EQ(find("Go"), &named) << "a name beats a label";
  EXPECT_EQ(find("Other"), &named);
  named.SetActive(false);
  EXPECT_EQ(find("Go"), &b) << "of two labels the later drawn (topmost) wins";
  const auto centre = FindClickTarget(ui.scene(), "first");
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->centre, (Vector2{160, 640}));

  struct Case {
    const char* name;
    void (*hide)(GameObject&);
    void (*show)(GameObject&);
  };
  const Case cases[] = {
      {"not interactable", [](GameObject& o) { o.GetComponent<Button>()->SetInteractable(false); },
       [](GameObject& o) { o.GetComponent<Button>()->SetInteractable(true); }},
      {"transparent", [](GameObject& o) { o.AddComponent<CanvasGroup>().alpha = 0; },
       [](GameObject& o) { o.GetComponent<CanvasGroup>()->alpha = 1; }},
      {"inactive", [](GameObject& o) { o.SetActive(false); },
       [](GameObject& o) { o.SetActive(true); }},
  };
  for (const Case& c : cases) {
    c.hide(b);
    EXPECT_EQ(find("Go"), &a) << c.name;
    c.hide(a);
    EXPECT_EQ(find("Go"), nullptr) << c.name;
    c.show(a);
    c.show(b);
  }

  // An ad's creative, drawn over everything, whose title reads like a control's label: found by
  // its name only, whether it or a parent of it carries the mark.
  for (const bool onParent : {false, true}) {
    SCOPED_TRACE(onParent ? "marked parent" : "marked control");
    GameObject& ad = ui.Make("ad", nullptr, {0, -300}, {400, 200});
    GameObject& creative = MakeButton(ui, "ad_card", "Go", {0, 0}, &ad);
    (onParent ? ad : creative).AddComponent<FoundByNameOnly>();
    ui.Step();
    EXPECT_EQ(find("Go"), &b) << "the label passes over the creative to the control";
    EXPECT_EQ(find("ad_card"), &creative) << "the name still finds the creative";
    ui.scene().Destroy(ad);
    ui.Step();
  }

  // Covered by a layer drawn over it (a popup's dimming layer): not pressable there.
  GameObject& cover = ui.Make("cover", nullptr, {0, 0}, {720, 1280});
  cover.AddComponent<Image>();
  ui.Step();
  EXPECT_EQ(find("Go"), nullptr);
  EXPECT_EQ(find("first"), nullptr);
}

}  // namespace
}  // namespace quorrel
