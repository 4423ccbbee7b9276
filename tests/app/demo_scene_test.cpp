// The demo scene's level choice and its two animations, stepped headless.

#include "app/demo_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/polygon_image.h"
#include "engine/ui/text.h"
#include "platform/resources.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

TEST(DemoScene, ShowsAShippedLevelOfEightToTwelvePieces) {
  resources::SetContentFolder(testing::SourceDir() + "/content");
  UIScene ui;
  BuildDemoScene(ui.scene());
  resources::SetContentFolder("");
  GameObject* board = ui.scene().Find("Canvas/Board");
  ASSERT_NE(board, nullptr);
  int pieces = 0;
  for (std::size_t i = 0; i < board->childCount(); ++i) {
    const GameObject& child = board->GetChild(i);
    if (child.name().starts_with("Piece ") && child.GetComponent<PolygonImage>() != nullptr)
      ++pieces;
  }
  EXPECT_GE(pieces, 8);
  EXPECT_LE(pieces, 12);
  const GameObject* info = ui.scene().Find("Canvas/Info");
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->GetComponent<Text>()->text().find(std::to_string(pieces) + " pieces"),
            std::string::npos);
}

TEST(DemoScene, HintPulsesBackAndForthAndTheLabelSwapsWithAFade) {
  UIScene ui;
  DemoSceneSettings settings;
  settings.levelText = BuiltInDemoLevel();
  BuildDemoScene(ui.scene(), settings);
  const Graphic* hint = ui.scene().Find("Canvas/Board/Hint")->GetComponent<PolygonImage>();
  const Text* label = ui.scene().Find("Canvas/Label")->GetComponent<Text>();
  ASSERT_NE(hint, nullptr);
  ASSERT_NE(label, nullptr);
  constexpr float kTolerance = 0.05f;
  const float dt = 1.0f / 60;

  // Up from faint to strong over 0.8 s, then back down: a loop that reverses, never a jump.
  ui.Step(1, dt);
  EXPECT_NEAR(hint->color().a, 0.15f, kTolerance);
  ui.Step(47, dt);  // 0.8 s
  EXPECT_NEAR(hint->color().a, 0.85f, kTolerance);
  ui.Step(24, dt);  // 1.2 s
  EXPECT_NEAR(hint->color().a, 0.5f, kTolerance);
  ui.Step(24, dt);  // 1.6 s
  EXPECT_NEAR(hint->color().a, 0.15f, kTolerance);

  // At 2.5 s the label fades out over half a second, takes its next text and fades back in.
  ui.Step(54, dt);  // 2.5 s
  EXPECT_EQ(label->text(), "Demo scene");
  EXPECT_NEAR(label->color().a, 1, kTolerance);
  ui.Step(15, dt);  // 2.75 s
  EXPECT_EQ(label->text(), "Demo scene");
  EXPECT_NEAR(label->color().a, 0.5f, kTolerance);
  ui.Step(30, dt);  // 3.25 s
  EXPECT_EQ(label->text(), "Drag the pieces onto the board");
  EXPECT_NEAR(label->color().a, 0.5f, kTolerance);
  ui.Step(30, dt);  // 3.75 s
  EXPECT_NEAR(label->color().a, 1, kTolerance);
  // The pulse keeps going (each turn may take a frame longer, so its phase is not checked here).
  const float before = hint->color().a;
  ui.Step(12, dt);
  EXPECT_GT(std::abs(hint->color().a - before), 0.1f);
}

}  // namespace
}  // namespace quorrel
