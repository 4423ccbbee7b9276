/*
 * Builds the scene objects the online manager works with and hands them over by filling its public
 * fields. BuildOnlineServices creates the manager, then attaches the leaderboard parts, the home
 * promotion card and the level list from the game's UI. It also gives it a template from which
 * LoadImageFromURL makes the promotion buttons. Parts the UI lacks leave their fields null, and
 * the manager skips the matching work. The bundle code for the update check comes from
 * ReadCloudSettings.
 */
#include "online/online_scene.h"

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/button_look.h"
#include "engine/ui/image.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "framework/button_sound.h"
#include "ui/game_ui.h"
#include "ui/level_list_screen.h"
#include "ui/list_insert.h"
#include "ui/main_screen.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

constexpr float kPromotionInset = 8;

// The component set and child order are relied on elsewhere: LoadImageFromURL finds the picture as
// the first child of the first child, so "frame" must be created before the badge.
// ChangeChildIndex uses the ListInsert to place the button among the levels.
void BuildPromotionButton(GameObject& button) {
  RoundedRect& card = button.AddComponent<RoundedRect>();
  card.SetColor(palette::kRaisedSurface);
  card.SetRadius(palette::kCardRadius);
  card.SetShadow(true);
  button.AddComponent<Button>();
  button.AddComponent<ButtonLook>().background = &card;
  button.AddComponent<ButtonSound>("button");
  button.AddComponent<ListInsert>();
  GameObject& frame = kit::Cover(button, "frame");
  // The inset counts twice because both sides lose it: the frame is 16 units narrower and lower
  // than the button.
  frame.rectTransform().sizeDelta = {-2 * kPromotionInset, -2 * kPromotionInset};
  GameObject& picture = kit::Cover(frame, "picture");
  Image& image = picture.AddComponent<Image>();
  image.SetColor(palette::kOutline);  // until the picture arrives
  image.raycastTarget = false;
  // A small mark that tells a promotion from a level.
  GameObject& badge = kit::Child(button, "badge", {0, 0}, {34, 34});
  // Centred 10 units in from the top right corner; with half its size being 17, the badge sticks
  // out 7 units past both edges.
  kit::Place(badge, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {34, 34});
  RoundedRect& pill = badge.AddComponent<RoundedRect>();
  pill.SetRadius(RoundedRect::kPill);
  pill.SetColor(palette::kPrimary);
  pill.raycastTarget = false;
  kit::IconLabel(badge, "icon", Icon::Apps, 22, palette::kText).raycastTarget = false;
}

// The home screen's promotion: a card with the picture (which carries the button) and a line of
// text; hidden until there is an entry to show.
Image& BuildHomePromotion(GameObject& home, GameObject** cardOut) {
  GameObject& card = kit::Child(home, "home_promotion", {0, -425}, {520, 132});
  kit::Card(card, palette::kSurface);
  card.GetComponent<RoundedRect>()->SetShadow(true);
  Button& cardButton = card.AddComponent<Button>();
  GameObject& picture = kit::Child(card, "home_promotion_picture", {0, 0}, {104, 104});
  // The picture spans 14 to 118 from the card's left edge, with 14 units free above and below (132
  // - 104 = 28). The texts start at 140.
  kit::Place(picture, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {104, 104});
  Image& image = picture.AddComponent<Image>();
  image.SetColor(palette::kOutline);
  Button& button = picture.AddComponent<Button>();
  picture.AddComponent<ButtonSound>("button");
  // The whole card answers like its picture.
  ObjectRef<Button> pictureButton(button);
  // LoadImageFromURL adds the link opener to the picture's button alone, so the card passes its
  // clicks on to it. The ObjectRef covers a picture that is destroyed before the card.
  cardButton.onClick.AddListener([pictureButton] {
    if (Button* b = pictureButton.Get()) b->onClick.Invoke();
  });
  card.AddComponent<ButtonLook>().background = card.GetComponent<RoundedRect>();
  Text& title = kit::Label(card, "title", "More puzzles from us", palette::kCardTitleSize,
                           FontFace::SemiBold, palette::kText, TextAnchor::MiddleLeft);
  kit::Place(title.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 18}, {320, 36});
  title.raycastTarget = false;
  Text& line = kit::Label(card, "caption", "Tap to have a look", palette::kBodySize,
                          FontFace::Regular, palette::kMutedText, TextAnchor::MiddleLeft);
  kit::Place(line.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, -22}, {320, 30});
  line.raycastTarget = false;
  Text& chevron = kit::IconLabel(card, "chevron", Icon::ChevronRight, 36, palette::kMutedText);
  kit::Place(chevron.gameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-34, 0}, {36, 36});
  chevron.raycastTarget = false;
  card.SetActive(false);
  *cardOut = &card;
  return image;
}

}  // namespace

// A missing bundle_code is no error and leaves the default settings; a present but unusable one is
// refused with a message.
Result<CloudSettings> ReadCloudSettings(const JsonNode& onlineSection) {
  CloudSettings settings;
  const JsonNode& cloud = onlineSection["cloud"];
  if (!cloud.HasMember("bundle_code")) return settings;
  const JsonNode& code = cloud["bundle_code"];
  // The range is tested on the double before AsInt narrows it: 2147483647 passes, 2147483648 is
  // refused.
  if (!code.IsInteger() || code.AsDouble() < 0 || code.AsDouble() > 2147483647.0)
    return Error{"online.cloud.bundle_code must be a whole number from 0 to 2147483647"};
  settings.bundleCode = code.AsInt();
  return settings;
}

ObjectTemplate PromotionButtonTemplate() {
  return ObjectTemplate{"promotion_button", BuildPromotionButton};
}

CloudDataManager& BuildOnlineServices(Scene& scene, const GameUi& ui, CloudServices services,
                                      const CloudSettings& settings) {
  GameObject& object = scene.CreateObject("cloud_data_manager");
  CloudDataManager& manager = object.AddComponent<CloudDataManager>(services);
  // Read by RunUpdateCheck once the configuration arrives, so it has to be set before then.
  manager.bundleCode = settings.bundleCode;
  manager.updatePopup = ui.updatePanel;
  manager.nameFields = ui.leaderboardNameFields;
  manager.starFields = ui.leaderboardStarFields;
  if (ui.leaderboardButton != nullptr) {
    // Usable once the leaderboard has arrived.
    manager.lB_Btn = ui.leaderboardButton;
    manager.lB_Btn->SetInteractable(false);
  }
  manager.adBtnRef = PromotionButtonTemplate();
  if (ui.mainScreen != nullptr) {
    manager.homeNativeImg =
        &BuildHomePromotion(ui.mainScreen->gameObject(), &manager.homePromotion);
  }
  if (ui.levelListScreen != nullptr && ui.levelListScreen->levelListContainer != nullptr) {
    GameObject& list = ui.levelListScreen->levelListContainer->gameObject();
    // One list serves both roles: it receives the promotion buttons, and its item count, taken
    // before they are added, bounds their random positions.
    manager.content = &list;
    manager.levelContent = &list;
  }
  return manager;
}

}  // namespace quorrel
