#pragma once
// The level list screen ("pack_levels"): the chosen pack's levels as a scrolling grid of
// numbered buttons, each completed, playable or locked; a playable one starts its level.

#include <memory>

#include "engine/scene.h"
#include "game/event_manager.h"
#include "ui/level_list_item.h"
#include "ui/recyclable_list_handler.h"
#include "ui/screen.h"

namespace quorrel {

class LevelData;
class PackInfo;
class ScrollRect;
class Text;

class LevelListScreen : public Screen {
 public:
  using ListHandler = RecyclableListHandler<LevelData, LevelListItem>;

  ObjectTemplate levelListItemTemplate;
  RectTransform* levelListContainer = nullptr;
  ScrollRect* levelListScrollRect = nullptr;
  Text* packNameText = nullptr;
  PackInfo* currentPackInfo = nullptr;
  std::unique_ptr<ListHandler> levelListHandler;
  RecyclableListLayout listLayout;

  void Initialize() override;
  void Show(bool back, bool immediate) override;
  void Update() override;

  void OnPackSelected(const std::string& eventId, const EventData& data);
  void UpdateList(PackInfo& pack);
  void OnLevelListItemClicked(LevelData& level);
};

}  // namespace quorrel
