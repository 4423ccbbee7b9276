#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// Writes every event it receives as "name:event(x,y)".
class EventLog : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // The vector is held by reference, so logs on different objects write into one sequence and a
  // test can check the order of events across objects.
  explicit EventLog(std::vector<std::string>& log) : log_(log) {}
  void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Add("begin", e); }
  void OnDrag(const PointerEventData& e) override { Add("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Add("end", e); }

 private:
  // The entry also carries the pointer id between event and position, as in
  // "back:down#1(320,640)". The casts drop any fraction, which keeps the expected strings free of
  // float formatting.
  void Add(const char* what, const PointerEventData& e) {
    log_.push_back(gameObject().name() + ":" + what + "#" + std::to_string(e.pointerId) + "(" +
                   std::to_string(static_cast<int>(e.position.x)) + "," +
                   std::to_string(static_cast<int>(e.position.y)) + ")");
  }
  std::vector<std::string>& log_;
};

// Two overlapping squares: "back" (300..420 × 580..700) and "front" drawn after it, shifted right
// by 60 (360..480 × 580..700).
struct Overlap {
  // The scene is declared first because members are initialised in declaration order, and the
  // initialisers of the two squares below call into it. "front" is made after "back", which is
  // what puts it on top.
  UIScene ui;
  std::vector<std::string> log;
  GameObject& back = ui.Make("back", nullptr, {0, 0}, {120, 120});
  GameObject& front = ui.Make("front", nullptr, {60, 0}, {120, 120});
  Overlap() {
    // The image is what a raycast can hit; the log only receives the events that follow from a
    // hit.
    back.AddComponent<Image>();
    back.AddComponent<EventLog>(log);
    front.AddComponent<Image>();
    front.AddComponent<EventLog>(log);
  }
};

// Probes points in and around the two squares, then swaps their order. The edge case uses front's
// upper-right corner exactly: its centre is (420, 640) and half its size is 60, giving (480, 700),
// which still counts as inside.
TEST(PointerHits, TopMostInDrawOrderTakesThePress) {
  struct Case {
    const char* name;
    Vector2 at;
    const char* expected;  // object hit, or "" for none
  };
  const Case cases[] = {
      {"only back", {320, 640}, "back"},
      {"overlap goes to the later sibling", {400, 640}, "front"},
      {"only front", {470, 640}, "front"},
      {"edge is inside", {480, 700}, "front"},
      {"outside both", {500, 640}, ""},
  };
  for (const Case& c : cases) {
    // Each case gets its own scene, so nothing carries over from one probe to the next.
    Overlap s;
    GameObject* hit = s.ui.events().Raycast(c.at);
    EXPECT_EQ(hit != nullptr ? hit->name() : std::string(), c.expected) << c.name;
  }
  Overlap s;
  s.front.SetSiblingIndex(0);  // now drawn first, so under "back"
  EXPECT_EQ(s.ui.events().Raycast({400, 640}), &s.back);
}

// Applies one change to front and probes (400, 640), a point inside both squares. An answer of
// "back" therefore means front let the hit through, and "front" means it still took it, as it does
// when merely transparent.
TEST(PointerHits, WhatTakesNoHits) {
  struct Case {
    const char* name;
    // A plain function pointer is enough here because the lambdas capture nothing; a case that
    // needs a capture would require std::function.
    void (*change)(Overlap&);
    const char* expected;
  };
  const Case cases[] = {
      {"front not a raycast target",
       [](Overlap& s) { s.front.GetComponent<Image>()->raycastTarget = false; }, "back"},
      {"front inactive", [](Overlap& s) { s.front.SetActive(false); }, "back"},
      {"front's graphic disabled",
       [](Overlap& s) { s.front.GetComponent<Image>()->SetEnabled(false); }, "back"},
      {"group blocks no hits",
       [](Overlap& s) { s.front.AddComponent<CanvasGroup>().blocksRaycasts = false; }, "back"},
      {"transparent group still takes hits",
       [](Overlap& s) { s.front.AddComponent<CanvasGroup>().alpha = 0; }, "front"},
      {"parent group blocks no hits",
       [](Overlap& s) {
         // The holder covers the whole screen, and the reparenting keeps front where it was on
         // screen, so the only thing that can alter the result is the group's flag.
         GameObject& holder = s.ui.Make("holder", nullptr, {0, 0}, {720, 1280});
         holder.AddComponent<CanvasGroup>().blocksRaycasts = false;
         s.front.rectTransform().SetParent(&holder, true);
       },
       "back"},
      {"clipped by a mask",
       [](Overlap& s) {
         // The viewport's centre is at x 460 with a half width of 50, so the probe at x 400 lies
         // 10 units left of it. Front itself still spans 360..480 and would be hit there if the
         // mask did not cut it off.
         GameObject& viewport = s.ui.Make("viewport", nullptr, {100, 0}, {100, 720});  // x 410..510
         viewport.AddComponent<RectMask2D>();
         s.front.rectTransform().SetParent(&viewport, true);
       },
       "back"},
  };
  for (const Case& c : cases) {
    Overlap s;
    c.change(s);
    GameObject* hit = s.ui.events().Raycast({400, 640});
    EXPECT_EQ(hit != nullptr ? hit->name() : std::string(), c.expected) << c.name;
  }
}

// Two pointers are interleaved to show that each keeps its own pressed object. Pointer 1 stays
// with back even while over front, and its drag begins at the position of the move that passed the
// threshold, x 470, not where the press was. That same move also sends the first drag event. On
// release, "up" comes before "end" for a drag and before "click" for a still press.
TEST(PointerEvents, PressCapturesItsPointerUntilRelease) {
  Overlap s;
  EventSystem& events = s.ui.events();
  events.PointerDown(1, {320, 640});  // on back
  events.PointerMove(1, {325, 640});  // under the drag threshold
  events.PointerMove(1, {470, 640});  // over front, still back's drag
  events.PointerDown(2, {470, 650});  // a second finger on front
  events.PointerUp(1, {700, 100});    // released outside everything
  events.PointerMove(1, {470, 640});  // a released pointer sends nothing
  events.PointerUp(2, {470, 650});
  const std::vector<std::string> expected = {
      "back:down#1(320,640)",  "back:begin#1(470,640)",  "back:drag#1(470,640)",
      "front:down#2(470,650)", "back:up#1(700,100)",     "back:end#1(700,100)",
      "front:up#2(470,650)",   "front:click#2(470,650)",
  };
  // Comparing the whole list also proves absences: nothing for the 5-unit move to x 325, no click
  // for back, and nothing from the move after pointer 1 was released.
  EXPECT_EQ(s.log, expected);
}

// CancelAll takes no position, so each held pointer has to end at the last place it was seen:
// pointer 1 at the x 470 it was dragged to, pointer 2 at its press point. Handlers still get their
// closing "up" and "end", which lets them undo pressed or dragging state, but no click.
TEST(PointerEvents, CancelEndsEveryHeldPointerWhereItWasAndClicksNothing) {
  Overlap s;
  EventSystem& events = s.ui.events();
  events.PointerDown(1, {320, 640});  // back, dragged over front
  events.PointerMove(1, {470, 640});
  events.PointerDown(2, {470, 650});  // front, held still: a release here would click
  // Drops the press and drag entries so that only what CancelAll sends is compared.
  s.log.clear();
  events.CancelAll();
  const std::vector<std::string> expected = {
      "back:up#1(470,640)",
      "back:end#1(470,640)",
      "front:up#2(470,650)",
  };
  EXPECT_EQ(s.log, expected);
  EXPECT_FALSE(events.IsPointerPressed(1));
  EXPECT_FALSE(events.IsPointerPressed(2));

  // The release that comes late sends nothing; the next press is a fresh one.
  s.log.clear();
  // Both calls find no held pointer and must add nothing to the log; the expected list below
  // starts with the new press.
  events.PointerUp(2, {470, 650});
  events.CancelAll();
  events.PointerDown(2, {470, 650});
  events.PointerUp(2, {470, 650});
  const std::vector<std::string> after = {
      "front:down#2(470,650)",
      "front:up#2(470,650)",
      "front:click#2(470,650)",
  };
  EXPECT_EQ(s.log, after);
}

TEST(PointerEvents, ClickNeedsReleaseOverThePressedObjectWithoutAForeignDrag) {
  UIScene ui;
  int clicks = 0;
  GameObject& list = ui.Make("list", nullptr, {0, 0}, {400, 400});
  list.AddComponent<Image>();
  GameObject& content = ui.Make("content", &list, {0, 0}, {400, 1000});
  auto& scroll = list.AddComponent<ScrollRect>();
  scroll.content = &content.rectTransform();
  GameObject& row = ui.Make("row", &content, {0, 0}, {300, 80});
  row.AddComponent<Image>();
  row.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });

  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerUp(0, {362, 641});
  EXPECT_EQ(clicks, 1) << "a still press clicks";

  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerUp(0, {360, 100});
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

  const float before = content.rectTransform().anchoredPosition.y;
  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerMove(0, {360, 700});
  ui.events().PointerUp(0, {360, 700});
  EXPECT_EQ(clicks, 1) << "the list took the drag: no click";
  EXPECT_NEAR(content.rectTransform().anchoredPosition.y - before, 60, 1e-3f)
      << "the list scrolled";

  row.GetComponent<Button>()->SetInteractable(false);
  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 1) << "not interactable";

  row.GetComponent<Button>()->SetInteractable(true);
  list.AddComponent<CanvasGroup>().interactable = false;
  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 1) << "a group above is not interactable";

  // Pressed while it could not be used (an ad still fading in), released once it can: the press
  // was meant for what lay there before, and clicks nothing.
  const Vector2 onRow = row.rectTransform().position();  // where the scroll left it
  ASSERT_EQ(ui.events().Raycast(onRow), &row);
  ui.events().PointerDown(0, onRow);
  list.GetComponent<CanvasGroup>()->interactable = true;
  ui.events().PointerUp(0, onRow);
  EXPECT_EQ(clicks, 1) << "the press began before the button could be used";
  ui.events().PointerDown(0, onRow);
  ui.events().PointerUp(0, onRow);
  EXPECT_EQ(clicks, 2) << "a press of its own";
}

TEST(PointerEvents, ASpendingButtonTakesOneClickOfADoubleClick) {
  UIScene ui;
  int clicks = 0;
  GameObject& o = ui.Make("hint", nullptr, {0, 0}, {200, 100});
  o.AddComponent<Image>();
  Button& button = o.AddComponent<Button>();
  button.repressGuardSeconds = kSpendingButtonGuardSeconds;
  button.onClick.AddListener([&] { ++clicks; });
  const auto click = [&] {
    ui.events().PointerDown(0, {360, 640});
    ui.events().PointerUp(0, {360, 640});
  };
  click();
  ui.Step(12);  // 0.2 s later
  click();
  EXPECT_EQ(clicks, 1);
  ui.Step(36);  // past the guard, counted from the first click
  click();
  EXPECT_EQ(clicks, 2);
}

// A handler that destroys its own object: later events of the pointer must not reach freed memory.
class DestroyOnDown : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  // The counter belongs to the test, so it can still be read after the component has been
  // destroyed.
  explicit DestroyOnDown(int& ups) : ups_(ups) {}
  void OnPointerDown(const PointerEventData&) override { scene().Destroy(gameObject()); }
  void OnPointerUp(const PointerEventData&) override { ++ups_; }

 private:
  int& ups_;
};

// The object is destroyed inside its own press handler and its memory released by the step, after
// which the same pointer moves and releases. The move covers 40 by 60 units, enough to start a
// drag if the pointer still held a target.
TEST(PointerEvents, ObjectDestroyedWhilePressedGetsNoMoreEvents) {
  UIScene ui;
  int ups = 0;
  GameObject& o = ui.Make("doomed", nullptr, {0, 0}, {100, 100});
  o.AddComponent<Image>();
  o.AddComponent<DestroyOnDown>(ups);
  ui.events().PointerDown(3, {360, 640});
  ui.Step();  // the object's memory goes at the end of the frame
  ui.events().PointerMove(3, {400, 700});
  ui.events().PointerUp(3, {400, 700});
  EXPECT_EQ(ups, 0);
  EXPECT_FALSE(ui.events().IsPointerPressed(3));
}

// LoadScene runs from inside the click handler, and the test expects the new scene to be built and
// active as soon as PointerUp returns, with no step between. The rest of the dispatch must stop
// there, since the object being clicked went with the old scene.
TEST(PointerEvents, ClickThatSwitchesScenesEndsTheEvent) {
  UIScene ui;
  bool built = false;
  ui.engine().RegisterScene("next", [&](Scene&) { built = true; });
  GameObject& o = ui.Make("play", nullptr, {0, 0}, {100, 100});
  o.AddComponent<Image>();
  o.AddComponent<Button>().onClick.AddListener([&] { ui.engine().LoadScene("next"); });
  // A second handler on the same object that must not be reached once its scene is gone.
  std::vector<std::string> log;
  // Added after the button, so the button handles the click first. The log then shows "down" and
  // "up" but no "click", which proves the dispatch was cut short.
  o.AddComponent<EventLog>(log);
  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerUp(0, {360, 640});
  EXPECT_TRUE(built);
  EXPECT_EQ(ui.engine().activeScene()->name(), "next");
  EXPECT_EQ(log, (std::vector<std::string>{"play:down#0(360,640)", "play:up#0(360,640)"}));
  // One more step and a render show that the engine still runs with the new scene after a switch
  // in the middle of an event.
  ui.Step();
  ui.Render();
}

// A popup: a panel over the screen with one button on it, the button's clicks counted.
GameObject& MakePopup(UIScene& ui, int& clicks) {
  // The button becomes child 0 of the popup, which callers rely on to find it. The listener keeps
  // a reference to the counter, so the counter must stay at the same address while the button
  // lives.
  GameObject& popup = ui.Make("popup", nullptr, {0, 0}, {400, 300});
  GameObject& button = ui.Make("ok", &popup, {0, 0}, {200, 100});
  button.AddComponent<Image>();
  button.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
  return popup;
}

// Guards against recognising a pressed object by its address: a new button may occupy the memory
// of the old one, yet the release belongs to the press on the old one.
TEST(PointerEvents, ANewButtonWhereADestroyedOneWasPressedGetsNoClick) {
  UIScene ui;
  int oldClicks = 0;
  GameObject& closed = MakePopup(ui, oldClicks);
  // Kept for comparing addresses only; it must not be dereferenced once the popup is destroyed.
  const GameObject* oldButton = &closed.GetChild(0);
  ui.events().PointerDown(0, {360, 640});
  ui.scene().Destroy(closed);  // the popup closes while its button is held
  ui.Step();                   // and its memory goes
  // The next popup's objects are made now, most likely in the memory the old ones used; keep
  // making them until the button lands at the old address (or give up and test where it lands).
  std::vector<int> newClicks(16, 0);
  GameObject* newButton = nullptr;
  // The vector was given its full size up front, so the references handed to the listeners stay
  // valid through the loop. Each popup has its own counter, which lets a failure name the popup
  // that was clicked.
  for (std::size_t i = 0; i < newClicks.size(); ++i) {
    newButton = &MakePopup(ui, newClicks[i]).GetChild(0);
    if (newButton == oldButton) break;
  }
  ui.events().PointerUp(0, {360, 640});
  EXPECT_EQ(oldClicks, 0);
  for (std::size_t i = 0; i < newClicks.size(); ++i) EXPECT_EQ(newClicks[i], 0) << "popup " << i;
  // A fresh press and release does click the top-most new button, once.
  ui.events().PointerDown(0, {360, 640});
  ui.events().PointerUp(0, {360, 640});
  // The popups lie on top of each other and their number depends on the allocator, so the sum is
  // checked: exactly one button took the click, whichever was last.
  EXPECT_EQ(std::accumulate(newClicks.begin(), newClicks.end(), 0), 1);
}

TEST(ObjectRefs, ResolveToTheLiveObjectOrNothingEverAfter) {
  UIScene ui;
  GameObject& object = ui.scene().CreateObject("first");
  Image& image = object.AddComponent<Image>();
  const ObjectRef<GameObject> objectRef(object);
  const ObjectRef<Image> imageRef(image);
  const ObjectRef<Graphic> asGraphic(image);
  EXPECT_EQ(objectRef.Get(), &object);
  EXPECT_EQ(imageRef.Get(), &image);
  EXPECT_EQ(asGraphic.Get(), &image);
  EXPECT_NE(object.id(), image.id());

  object.DestroyComponent(image);
  EXPECT_EQ(imageRef.Get(), nullptr) << "a destroyed component is gone at once";
  EXPECT_EQ(objectRef.Get(), &object);
  ui.scene().Destroy(object);
  EXPECT_EQ(objectRef.Get(), nullptr) << "so is a destroyed object, before its memory goes";
  ui.Step();
  GameObject& next = ui.scene().CreateObject("second");
  EXPECT_NE(next.id(), objectRef.id());
  EXPECT_EQ(objectRef.Get(), nullptr);
  // The freed slots are taken again by new objects, under a newer generation: the old
  // references still find nothing, the new ones their own objects.
  Image& nextImage = next.AddComponent<Image>();
  EXPECT_TRUE(next.id().slot == objectRef.id().slot || nextImage.id().slot == objectRef.id().slot ||
              next.id().slot == imageRef.id().slot || nextImage.id().slot == imageRef.id().slot)
      << "a freed slot is used again";
  EXPECT_EQ(objectRef.Get(), nullptr);
  EXPECT_EQ(imageRef.Get(), nullptr);
  EXPECT_EQ(ObjectRef<GameObject>(next).Get(), &next);
  EXPECT_EQ(ObjectRef<Image>(nextImage).Get(), &nextImage);
  EXPECT_FALSE(ObjectRef<GameObject>().Get());
}

}  // namespace
}  // namespace quorrel
