/*
 * Shows the levels of the selected pack and starts the one pressed. The pack arrives through the
 * pack-selected event, for which Initialize registers; UpdateList then builds the list handler the
 * first time and feeds it new levels after that. Showing the screen refreshes the rows, and Update
 * binds more as they scroll into view.
 */
#include "ui/level_list_screen.h"

#include "engine/ui/text.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"

namespace quorrel {

namespace {
// The pointers are borrowed from the pack, which must outlive the list's use of them.
std::vector<LevelData*> LevelsOf(PackInfo& pack) {
  std::vector<LevelData*> levels;
  for (const auto& level : pack.LevelDatas()) levels.push_back(level.get());
  return levels;
}
}  // namespace

void LevelListScreen::Initialize() {
  Screen::Initialize();
  if (GameEventManager::Exists()) {
    GameEventManager::Instance()->RegisterEventHandler(
        GameEventManager::PackSelectedEventId,
        [this](const std::string& eventId, const EventData& data) {
          OnPackSelected(eventId, data);
        });
  }
}

void LevelListScreen::Show(bool back, bool immediate) {
  Screen::Show(back, immediate);
  if (levelListHandler) levelListHandler->Refresh();
}

void LevelListScreen::Update() {
  // Binds the rows that scrolled into view; nothing to do while the screen is hidden.
  if (levelListHandler && IsVisible()) levelListHandler->Update();
}

void LevelListScreen::OnPackSelected(const std::string& /*eventId*/, const EventData& data) {
  PackInfo* pack = data.empty() ? nullptr : data[0].As<PackInfo>();
  // Choosing the same pack again keeps its list; Show refreshes the rows' looks.
  if (pack == nullptr || pack == currentPackInfo) return;
  UpdateList(*pack);
}

void LevelListScreen::UpdateList(PackInfo& pack) {
  currentPackInfo = &pack;
  if (packNameText != nullptr) packNameText->SetText(pack.packName);
  if (levelListHandler) {
    levelListHandler->UpdateDataObjects(LevelsOf(pack));
    return;
  }
  if (levelListContainer == nullptr || levelListScrollRect == nullptr) return;
  levelListHandler = std::make_unique<ListHandler>(
      LevelsOf(pack), levelListItemTemplate, *levelListContainer, *levelListScrollRect, listLayout);
  levelListHandler->OnItemClicked = [this](LevelData& level) { OnLevelListItemClicked(level); };
  levelListHandler->Setup();
}

// The lock is asked again at the press, since locked rows stay in the list and their clicks arrive
// here too.
void LevelListScreen::OnLevelListItemClicked(LevelData& level) {
  if (!GameManager::Exists() || currentPackInfo == nullptr) return;
  GameManager& game = *GameManager::Instance();
  if (game.IsLevelLocked(level)) return;
  game.StartLevel(*currentPackInfo, level);
}

}  // namespace quorrel
