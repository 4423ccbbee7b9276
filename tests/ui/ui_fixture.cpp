/*
 * Turns short bundle and pack specs into full game content, starts the services on it, then builds
 * the interface and steps two frames before a test body begins. From there a test drives the scene
 * through Click, which presses, releases and steps one frame, and reads the outcome with TextAt,
 * Count or the recorded selections. The order in the constructor matters: the interface comes
 * last, after the services and the event handlers.
 */
#include "tests/ui/ui_fixture.h"

#include <algorithm>

#include "engine/ui/text.h"
#include "game/game_content.h"
#include "game/game_event_manager.h"

namespace quorrel::testing {

std::string TwoPieceLevel() {
  // Each piece is a 1 by 2 strip cut into two triangles of area 1, so two pieces cover the 4
  // cells. Both list the same points, which are relative to the piece; only the bounds place the
  // second at x 1.
  return R"({"timestamp":"1","grid_size":2,"polygons":[)"
         R"({"bounds":[0,0,1,2],"triangle_points":[0,0,0,2,1,2,0,0,1,2,1,0]},)"
         R"({"bounds":[1,0,1,2],"triangle_points":[0,0,0,2,1,2,0,0,1,2,1,0]}]})";
}

std::vector<BundleSpec> DefaultCatalogue() {
  return {{"Alpha",
           {{"a1", "First", 20},
            {"a2", "Starry", 3, PackUnlockType::Stars, 5},
            {"a3", "Golden", 3, PackUnlockType::Coins, 500}}},
          {"Beta", {{"b1", "Long", 60}, {"b2", "Short", 2}}},
          {"Gamma", {{"g1", "Last", 3}}}};
}

UiTest::UiTest(std::vector<BundleSpec> catalogue) {
  GameContent content;
  for (const BundleSpec& b : catalogue) {
    BundleInfo bundle;
    bundle.bundleName = b.name;
    bundle.packListItemTemplate = "pack_list_item";
    for (const PackSpec& p : b.packs) {
      PackInfo pack;
      pack.packId = p.id;
      pack.packName = p.name;
      pack.packDescription = p.name + " levels";
      pack.unlockType = p.unlock;
      pack.unlockAmount = p.amount;
      for (int i = 0; i < p.levels; ++i) {
        // Names count from 0, so a1 with 20 levels gets a1_0 to a1_19, all with the same text.
        pack.levelFiles.push_back(
            MakeTextResource(p.id + "_" + std::to_string(i), TwoPieceLevel()));
      }
      bundle.packInfos.push_back(std::move(pack));
    }
    content.game.bundleInfos.push_back(std::move(bundle));
  }
  content.currencies = {{"coins", 0, {}}, {"stars", 0, {}}};
  services = CreateGameServices(scene.scene(), std::move(content), &audio);
  services.gameEventManager->RegisterEventHandler(
      "BundleSelected", [this](const std::string&, const EventData& event) {
        bundlesSelected.push_back(event[0].As<BundleInfo>()->bundleName);
      });
  services.gameEventManager->RegisterEventHandler(
      "PackSelected", [this](const std::string&, const EventData& event) {
        packsSelected.push_back(event[0].As<PackInfo>()->packId);
      });
  ui = BuildGameUi(scene.scene());
  scene.Step(2);
}

bool UiTest::Click(const std::string& nameOrText) {
  const std::optional<ClickTarget> target = FindClickTarget(scene.scene(), nameOrText);
  if (!target) return false;
  scene.events().PointerDown(-1, target->centre);
  scene.events().PointerUp(-1, target->centre);
  scene.Step(1);
  return true;
}

std::string UiTest::TextAt(const std::string& path) {
  GameObject* object = scene.scene().Find(path);
  const Text* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
  // A missing object and an object without a Text give the same marker, and the path in it shows
  // in a failed comparison.
  return text != nullptr ? text->text() : "<no text at " + path + ">";
}

int UiTest::Count(LogLevel level, const std::string& text) {
  const std::vector<std::string> lines = capture.sink().Texts(level);
  // Counts lines equal to the whole text; a line that merely contains it is not counted.
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

}  // namespace quorrel::testing
