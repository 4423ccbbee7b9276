// The cross-promotion entries ("native_ads_data"): the home picture and the promotion buttons
// among the level list's items, their pictures fetched one after another.
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "online/cloud_data_manager.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/picture_decoder.h"
#include "store_schema/game_schema.h"
#include "ui/list_insert.h"

namespace quorrel {

// Looked up afresh on each call, because the interface and its textures can go away while a
// download runs.
TextureSource* CloudDataManager::Textures() const {
  if (services_.textures != nullptr) return services_.textures;
  UISystem* ui = UISystem::TryGet();
  return ui != nullptr ? ui->textures() : nullptr;
}

void CloudDataManager::GetNativeAdData() {
  if (db_ == nullptr) return;
  ObjectRef<CloudDataManager> self(this);
  db_->ReadAll(kPromotionsCollection, kMaxPromotionEntries)
      .Then([self](const Result<std::vector<DocumentSnapshot>>& all) {
        CloudDataManager* manager = self.Get();
        if (manager == nullptr) return;
        if (!all.ok()) {
          log::Error("Error fetching documents: " + all.error());
          return;
        }
        for (const DocumentSnapshot& entry : all.value()) {
          manager->ad_data.push_back({entry.Field("game_name").ToText(),
                                      entry.Field("img_url").ToText(),
                                      entry.Field("app_url").ToText()});
        }
        manager->StartCoroutine(manager->LoadImageFromURL(true));
      });
}

Routine CloudDataManager::LoadImageFromURL(bool isSingle) {
  for (ObjectRef<GameObject>& button : adBtns) {
    if (GameObject* object = button.Get()) object->scene().Destroy(*object);
  }
  adBtns.clear();
  ObjectRef<CloudDataManager> self(this);

  if (isSingle) {
    if (ad_data.empty() || homeNativeImg == nullptr) co_return;
    ObjectRef<Image> home(homeNativeImg);
    if (Button* button = homeNativeImg->gameObject().GetComponent<Button>()) {
      button->onClick.AddListener([self] {
        CloudDataManager* manager = self.Get();
        if (manager != nullptr && !manager->ad_data.empty())
          Engine::Get().OpenURL(manager->ad_data.back()._app_url);
      });
    }
    (homePromotion != nullptr ? *homePromotion : homeNativeImg->gameObject()).SetActive(true);
    TextureHandle picture;
    co_await FetchPicture(ad_data.back()._img_url, &picture);
    if (self.Get() == nullptr) co_return;
    if (Image* image = home.Get(); image != nullptr && picture) SetPicture(*image, picture);
    co_return;
  }

  // A newer run takes over: this one ends at its next step.
  const int run = ++levelListRun_;
  if (content == nullptr) co_return;
  // Every promotion takes its cell now, before the list is first drawn, and keeps it: a tile
  // that arrived later would shift the levels under the player's pointer. Its picture fills in
  // when it arrives (the template's own look until then, or for good when it fails).
  const int childCount = levelContent != nullptr ? ListItemCount(*levelContent) : 0;
  std::vector<ObjectRef<GameObject>> tiles;
  for (std::size_t i = 0; i < ad_data.size(); ++i) {
    GameObject& copy = content->scene().Instantiate(adBtnRef, content);
    adBtns.emplace_back(copy);
    tiles.emplace_back(copy);
    // Lists too short for the range 1 .. childCount - 3 take the promotion at their end.
    const int newIndex =
        childCount >= 4 ? RandomNumber(1, childCount - 2) : ListItemCount(*content) - 1;
    ChangeChildIndex(copy, newIndex);
    if (Button* button = copy.GetComponent<Button>()) {
      button->onClick.AddListener([self, i] {
        if (CloudDataManager* manager = self.Get()) manager->URlAssigner(i);
      });
    }
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    TextureHandle picture;
    co_await FetchPicture(ad_data[i]._img_url, &picture);
    if (self.Get() == nullptr || run != levelListRun_) co_return;
    GameObject* button = tiles[i].Get();
    if (button == nullptr || !picture) continue;
    if (button->childCount() > 0 && button->GetChild(0).childCount() > 0) {
      if (Image* image = button->GetChild(0).GetChild(0).GetComponent<Image>())
        SetPicture(*image, picture);
    }
  }
}

Routine CloudDataManager::FetchPicture(std::string address, TextureHandle* picture) {
  *picture = {};
  Result<PictureAddress> parsed = ParsePictureAddress(address);
  if (!parsed.ok()) {
    log::Warning("Refused promotion picture address \"" + address + "\": " + parsed.error());
    log::Error("Failed to download image: " + parsed.error());
    co_return;
  }
  TextureSource* textures = Textures();
  if (textures == nullptr) co_return;
  if (parsed.value().kind == PictureAddress::Kind::ContentFile) {
    *picture = textures->LoadTexture(parsed.value().location);
    if (!*picture) log::Error("Failed to download image: " + address + " could not be read");
    co_return;
  }
  if (services_.http == nullptr) {
    log::Error("Failed to download image: no HTTP client");
    co_return;
  }
  Result<HttpResponse> got = co_await services_.http->Get(parsed.value().location);
  if (!got.ok()) {
    log::Error("Failed to download image: " + got.error());
    co_return;
  }
  if (!got.value().ok()) {
    log::Error("Failed to download image: HTTP " + std::to_string(got.value().status));
    co_return;
  }
  if (services_.pictures == nullptr) {
    log::Error("Failed to download image: no picture decoder");
    co_return;
  }
  // Decoded on the decoder's own thread: a big picture does not hold up the frames meanwhile.
  Result<DecodedPicture> decoded = co_await services_.pictures->Decode(got.value().body);
  if (!decoded.ok()) {
    log::Error("Failed to download image: " + decoded.error());
    co_return;
  }
  // The textures may have gone while the download ran (the scene ended).
  textures = Textures();
  if (textures == nullptr) co_return;
  const DecodedPicture& pixels = decoded.value();
  *picture = textures->CreateTexture(pixels.width, pixels.height, pixels.rgba.data());
  if (*picture) pictures_.push_back(*picture);
}

// White replaces the placeholder colour given when the image was built, and the 0 to 1 rectangle
// selects the whole texture.
void CloudDataManager::SetPicture(Image& image, TextureHandle picture) {
  image.SetUvRect({0, 0, 1, 1});
  image.SetTexture(picture);
  image.SetColor(Color::White());
}

void CloudDataManager::ChangeChildIndex(GameObject& childToMove, int newIndex) {
  if (content == nullptr) return;
  // With 5 items, 0 to 4 are accepted; 5 is refused with a warning and the object stays where it
  // was.
  if (newIndex < 0 || newIndex >= ListItemCount(*content)) {
    log::Warning("Invalid index provided.");
    return;
  }
  // The parent comes first, because a sibling index counts within the current parent.
  if (childToMove.parent() != content) childToMove.SetParent(content);
  // A list that lays out its own rows places the promotion by its position; any other container
  // by sibling order.
  if (ListInsert* insert = childToMove.GetComponent<ListInsert>()) {
    insert->position = newIndex;
  } else {
    childToMove.SetSiblingIndex(newIndex);
  }
}

void CloudDataManager::URlAssigner(std::size_t entry) {
  log::Info("Button clicked!");
  if (entry < ad_data.size()) Engine::Get().OpenURL(ad_data[entry]._app_url);
}

std::int32_t CloudDataManager::RandomNumber(std::int32_t startVal, std::int32_t endVal) {
  // The game manager's generator is preferred; the engine's own serves when no game manager
  // exists.
  if (GameManager::Exists()) return GameManager::Instance()->GetRandomNumber(startVal, endVal);
  return Engine::Get().random().Range(startVal, endVal);
}

}  // namespace quorrel
