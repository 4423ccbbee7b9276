// The cross-promotion entries: the home picture, the promotion buttons among a list's items and
// their pictures, fetched one after another from the web or the content folder.

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "online/online_scene.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/online/online_fixture.h"
#include "ui/list_insert.h"

namespace quorrel {
namespace {

using testing::Backend;
using testing::OnlineTest;

DocumentFields Entry(const std::string& name, const std::string& img, const std::string& app) {
  DocumentFields fields{{"game_name", DocumentValue::Text(name)},
                        {"app_url", DocumentValue::Text(app)}};
  if (!img.empty()) fields["img_url"] = DocumentValue::Text(img);
  return fields;
}

// As it returns a value it cannot use ASSERT: a missing file is recorded as a failure and the body
// is then empty.
std::vector<std::uint8_t> PngBytes() {
  const auto text = files::ReadText(testing::SourceDir() + "/content/online/promotions/tangle.png");
  EXPECT_TRUE(text.ok()) << text.error();
  const std::string bytes = text.ValueOr("");
  return {bytes.begin(), bytes.end()};
}

// A button like the game's template, without the list's ListInsert (a plain container orders
// its children by sibling position).
void PlainButton(GameObject& button) {
  button.AddComponent<Button>();
  // The tests reach the picture as child 0 of child 0, so this nesting must stay. Its Image starts
  // without a texture, which tells an untouched picture from a filled one.
  GameObject& frame = button.scene().CreateObject("frame", &button);
  frame.scene().CreateObject("picture", &frame).AddComponent<Image>();
}

class Promotions : public OnlineTest {
 protected:
  // The entries cover three picture sources: p1 the web, p2 none, p3 a content file. Their ids
  // sort in that order, so p3 is the last entry.
  Promotions() {
    Put("native_ads_data", "p1", Entry("One", "https://cdn.example/one.png", "https://s/one"));
    Put("native_ads_data", "p2", Entry("Two", "", "https://s/two"));
    Put("native_ads_data", "p3", Entry("Three", "online/promotions/facets.png", "https://s/three"));
    http.Answer("https://cdn.example/one.png", HttpResponse{200, PngBytes(), ""});
    testing::UseContentFolder(testing::SourceDir() + "/content");
    list = &scene->CreateObject("level_list");
    for (int i = 0; i < 20; ++i) scene->CreateObject("level_" + std::to_string(i), list);
    GameObject& home = scene->CreateObject("home_picture");
    home.AddComponent<Button>();
    homeImage = &home.AddComponent<Image>();
  }
  ~Promotions() override { testing::UseContentFolder(""); }

  // The list serves as both content and levelContent. With the default template a button's place
  // can be read as its sibling index.
  CloudDataManager& MakeWithList(ObjectTemplate button = {"promotion", PlainButton}) {
    return Make([&](CloudDataManager& m) {
      m.content = list;
      m.levelContent = list;
      m.adBtnRef = button;
      m.homeNativeImg = homeImage;
    });
  }
  // A reference gives null once its button is destroyed, so living buttons alone are returned. The
  // order is that of adBtns, which the tests expect to follow the entries, not the places in the
  // list.
  std::vector<GameObject*> Buttons(CloudDataManager& manager) {
    std::vector<GameObject*> buttons;
    for (auto& ref : manager.adBtns)
      if (GameObject* b = ref.Get()) buttons.push_back(b);
    return buttons;
  }
  void Click(GameObject& object) { object.GetComponent<Button>()->onClick.Invoke(); }

  GameObject* list = nullptr;
  Image* homeImage = nullptr;
};

TEST_P(Promotions, TheHomePictureShowsTheLastEntry) {
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  ASSERT_EQ(manager.ad_data.size(), 3u);
  EXPECT_EQ(manager.ad_data[1]._img_url, "") << "absent fields read as empty text";
  EXPECT_EQ(homeImage->texture(), renderer.LoadTexture("online/promotions/facets.png"));
  Click(homeImage->gameObject());
  EXPECT_EQ(opened, std::vector<std::string>{"https://s/three"});
  EXPECT_TRUE(http.requests().empty()) << "the home picture is a content file";
}

// There are 33 entries in all. By id p1 to p3 come first and q10 to q16 fill the other seven
// places, so entry 0 is still One.
TEST_P(Promotions, AtMostTheFirstTenEntriesAreReadAndShown) {
  for (int i = 10; i < 40; ++i)
    Put("native_ads_data", "q" + std::to_string(i), Entry("More", "", "https://s/more"));
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  // The limit must reach the store itself, so that the other 23 entries are not read and then
  // thrown away.
  EXPECT_TRUE(Called("ReadAll native_ads_data 10"));
  ASSERT_EQ(manager.ad_data.size(), kMaxPromotionEntries);
  EXPECT_EQ(manager.ad_data[0]._game_name, "One");
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(110);
  EXPECT_EQ(Buttons(manager).size(), kMaxPromotionEntries);
}

TEST_P(Promotions, ButtonsTakeTheirPlacesAtOnceAndKeepThemWhileThePicturesArrive) {
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  // StartCoroutine runs the coroutine up to its first wait, which is why the buttons can be
  // checked before a frame has passed.
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  // Before any frame is drawn the list holds every promotion in its cell.
  std::vector<GameObject*> buttons = Buttons(manager);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(list->childCount(), 23u);
  std::vector<int> placed;
  for (GameObject* b : buttons) placed.push_back(b->GetSiblingIndex());
  for (int position : placed) {
    EXPECT_GE(position, 1);
    EXPECT_LE(position, 19) << "placed at 1 to 17, later ones may push it on by two";
  }
  Frames(110);
  ASSERT_EQ(Buttons(manager), buttons) << "the same tiles, none added later";
  for (std::size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(buttons[i]->GetSiblingIndex(), placed[i]) << "nothing moved as the pictures came";
  // The web picture is decoded into a texture of its size; the entry without one keeps the
  // template's picture and still opens its link.
  Image& first = *buttons[0]->GetChild(0).GetChild(0).GetComponent<Image>();
  EXPECT_EQ(first.texture().width, 256);
  EXPECT_FALSE(buttons[1]->GetChild(0).GetChild(0).GetComponent<Image>()->texture());
  EXPECT_TRUE(Mentions(LogLevel::Error, "Failed to download image: "));
  // Clicking in adBtns order must open the links in entry order, although the buttons lie at
  // random places.
  for (GameObject* b : buttons) Click(*b);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://s/one", "https://s/two", "https://s/three"}));
  EXPECT_EQ(Count(LogLevel::Info, "Button clicked!"), 3);
}

TEST_P(Promotions, InsertionPositionsStayInsideTheRange) {
  // The first button is placed before any other: its own position is 1 to 17.
  std::set<int> seen;
  for (int run = 0; run < 30; ++run) {
    CloudDataManager& manager = MakeWithList();
    Frames(4);
    // The read is done by now, so this keeps p1. With one button no later insertion can push it
    // on, and the range ends at the child count less three: 20 - 3 = 17.
    manager.ad_data.resize(1);
    manager.StartCoroutine(manager.LoadImageFromURL(false));
    Frames(110);
    ASSERT_EQ(Buttons(manager).size(), 1u);
    const int position = Buttons(manager)[0]->GetSiblingIndex();
    EXPECT_GE(position, 1);
    EXPECT_LE(position, 17);
    seen.insert(position);
    // The list must be back to 20 children, or the next run's range would reach 18.
    manager.gameObject().scene().Destroy(*Buttons(manager)[0]);
    Frames(1);
  }
  // If the 17 places are equally likely, 30 draws yield five or fewer different ones with a chance
  // far below one in a billion.
  EXPECT_GT(seen.size(), 5u) << "drawn at random";
}

TEST_P(Promotions, ASecondRunRemovesTheButtonsAtOnceAndInsertsNewOnes) {
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(110);
  std::vector<GameObject*> old = Buttons(manager);
  ASSERT_EQ(old.size(), 3u);
  // Taken before the second run, because the raw pointers in old dangle once the buttons are
  // destroyed.
  ObjectRef<GameObject> firstOld(old[0]);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(1);
  EXPECT_EQ(firstOld.Get(), nullptr);
  const std::vector<GameObject*> fresh = Buttons(manager);
  EXPECT_EQ(fresh.size(), 3u);
  EXPECT_EQ(list->childCount(), 23u);
  Frames(110);
  EXPECT_EQ(Buttons(manager), fresh);
}

TEST_P(Promotions, AnOverlappingRunEndsTheEarlierOne) {
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  // Fewer frames than the 110 other tests give a run, so that the second start overlaps the first.
  // The 200 after it let a surviving first run show in the counts.
  Frames(50);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(200);
  EXPECT_EQ(Buttons(manager).size(), 3u) << "one set of buttons, not two";
  EXPECT_EQ(list->childCount(), 23u);
}

TEST_P(Promotions, AShortListTakesThePromotionsAtItsEnd) {
  while (list->childCount() > 2) {
    // A frame runs before the count is read again, so the loop does not depend on Destroy taking
    // effect at once.
    scene->Destroy(list->GetChild(list->childCount() - 1));
    Frames(1);
  }
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(110);
  const std::vector<GameObject*> buttons = Buttons(manager);
  ASSERT_EQ(buttons.size(), 3u);
  // Two levels leave no random range, as 2 - 3 is below 1, so the buttons go to 2, 3 and 4 in
  // entry order. The absent warning shows that no refused move led there.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(buttons[i]->GetSiblingIndex(), static_cast<int>(i) + 2);
  EXPECT_FALSE(Mentions(LogLevel::Warning, "Invalid index provided."));
}

TEST_P(Promotions, ChangeChildIndexRefusesPositionsOutsideTheContainer) {
  CloudDataManager& manager = MakeWithList();
  GameObject& stray = scene->CreateObject("stray", list);
  // With the stray there are 21 children, so index 20 is the last valid one and 21 the first
  // refused.
  for (int index : {-1, 21, 400}) {
    log.sink().Clear();
    manager.ChangeChildIndex(stray, index);
    EXPECT_EQ(Count(LogLevel::Warning, "Invalid index provided."), 1);
    EXPECT_EQ(stray.GetSiblingIndex(), 20) << "left last";
  }
  manager.ChangeChildIndex(stray, 3);
  EXPECT_EQ(stray.GetSiblingIndex(), 3);
}

TEST_P(Promotions, FailedDownloadsAndRefusedAddressesAreLoggedAndSkipped) {
  Put("native_ads_data", "p1", Entry("One", "javascript:alert(1)", "https://s/one"));
  Put("native_ads_data", "p4", Entry("Four", "https://cdn.example/gone.png", "https://s/four"));
  http.Answer("https://cdn.example/gone.png", HttpResponse{404, {}, ""});
  Put("native_ads_data", "p5", Entry("Five", "https://cdn.example/junk.png", "https://s/five"));
  http.Answer("https://cdn.example/junk.png", HttpResponse{200, {1, 2, 3, 4}, ""});
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(120);
  // Five entries give five buttons: a picture that cannot be had does not cost an entry its place.
  EXPECT_EQ(Buttons(manager).size(), 5u);
  EXPECT_TRUE(Mentions(LogLevel::Warning, "Refused promotion picture address \"javascript:"));
  EXPECT_TRUE(Mentions(LogLevel::Error, "Failed to download image: HTTP 404"));
  EXPECT_TRUE(Mentions(LogLevel::Error, "Failed to download image: not a PNG or JPEG picture"));
  // The home picture (the last entry) first, then the list's, one after another; refused
  // addresses are never requested.
  EXPECT_EQ(http.requests(), (std::vector<std::string>{"https://cdn.example/junk.png",
                                                       "https://cdn.example/gone.png",
                                                       "https://cdn.example/junk.png"}));
}

TEST_P(Promotions, AFailedFetchShowsNothing) {
  store->failReadAll_ = true;
  CloudDataManager& manager = MakeWithList();
  Frames(10);
  EXPECT_TRUE(Mentions(LogLevel::Error, "Error fetching documents: cancelled"));
  EXPECT_FALSE(homeImage->texture());
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(110);
  // Stricter than Buttons, which would also be empty if adBtns held dead references.
  EXPECT_TRUE(manager.adBtns.empty());
}

TEST_P(Promotions, TheGameTemplateTakesACellOfItsOwnInARecyclingList) {
  // With the game's template the position goes to the list, which lays out the cells itself.
  ListCells& cells = list->AddComponent<ListCells>();
  // The list's own children are removed below, so the range 1 to 21 and the final 27 cells must
  // come from this row count.
  cells.rows = 24;
  while (list->childCount() > 0) scene->Destroy(list->GetChild(0)), Frames(1);
  CloudDataManager& manager = MakeWithList(PromotionButtonTemplate());
  Frames(10);
  manager.StartCoroutine(manager.LoadImageFromURL(false));
  Frames(110);
  const std::vector<GameObject*> buttons = Buttons(manager);
  ASSERT_EQ(buttons.size(), 3u);
  for (GameObject* b : buttons) {
    // The place is a field of the button here, not a sibling index, so no allowance is made for
    // later insertions pushing it on.
    const int position = b->GetComponent<ListInsert>()->position;
    EXPECT_GE(position, 1);
    EXPECT_LE(position, 21) << "24 levels: 1 to 21";
  }
  EXPECT_EQ(cells.Count(), 27);
}

INSTANTIATE_TEST_SUITE_P(Engines, Promotions, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         testing::BackendName);

}  // namespace
}  // namespace quorrel
