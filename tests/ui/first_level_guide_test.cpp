// The first level's guide in the game's interface: a hand carries a copy of a tray piece to its
// place on a new player's first level, steps aside while a piece is held, and ends for good with
// the first piece dropped on the board.
#include "ui/first_level_guide.h"

#include <gtest/gtest.h>

#include <cmath>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/game_screen.h"

namespace quorrel {
namespace {

float Distance(Vector2 a, Vector2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

class FirstLevelGuideTest : public testing::UiTest {
 protected:
  FirstLevelGuide& guide() { return *ui.firstLevelGuide; }
  GameArea& area() { return *ui.gameScreen->gameArea; }
  void Play(const std::string& pack, int level) {
    ASSERT_TRUE(game().StartLevel(Pack(pack), *Pack(pack).LevelDatas()[level]));
    Seconds(0.5f);  // the screen has slid in
  }
  // Runs until `t` seconds into the guide's round.
  void ToRoundTime(float t) {
    for (int i = 0; i < 600 && std::fabs(guide().roundTime() - t) > 1.0f / 60; ++i)
      Seconds(1.0f / 60);
  }
  Vector2 CopyAt() { return guide().copy->rectTransform().position(); }
  bool MotionShown() { return guide().motion->gameObject().activeInHierarchy(); }
};

TEST_F(FirstLevelGuideTest, AHandCarriesTheFirstTrayPieceToItsPlaceRoundAfterRound) {
  Play("a1", 0);
  ASSERT_TRUE(guide().showing());
  EXPECT_EQ(guide().line->text(), kFirstLevelGuideText);
  EXPECT_EQ(guide().piece(), 0);
  EXPECT_EQ(
      Distance(guide().from(), area().pieces().at(0).polygonImage->rectTransform().position()), 0);

  using G = FirstLevelGuide;
  ToRoundTime(G::kAppear / 2);
  EXPECT_LT(Distance(CopyAt(), guide().from()), 1) << "it starts over the piece's slot";
  ToRoundTime(G::kAppear + G::kPress + G::kCarry / 2);
  EXPECT_GT(Distance(CopyAt(), guide().from()), 20) << "carried";
  EXPECT_GT(Distance(CopyAt(), guide().to()), 20);
  EXPECT_LT(Distance(guide().hand->position(), CopyAt()), 1) << "by the fingertip";
  ToRoundTime(G::kAppear + G::kPress + G::kCarry + G::kRest / 2);
  const Vector2 restedAt = CopyAt();
  EXPECT_LT(Distance(restedAt, guide().to()), 1);
  ToRoundTime(G::kRound - G::kPause / 2);
  EXPECT_FLOAT_EQ(guide().motion->alpha, 0) << "gone before the next round";
  ToRoundTime(G::kAppear / 2);
  EXPECT_LT(Distance(CopyAt(), guide().from()), 1) << "and again";

  // Where it rested is where the board puts the piece at its solution.
  const Rect& solution = Pack("a1").LevelDatas()[0]->PolygonDatas()[0].gridBounds;
  game().PolygonPlacedOnBoard(0, solution.position());
  ui.gameScreen->SetupGameArea();
  EXPECT_LT(Distance(area().pieces().at(0).polygonImage->rectTransform().position(), restedAt), 1);
}

TEST_F(FirstLevelGuideTest, AHeldPieceSendsTheHandAsideAndTheFirstDropEndsItForGood) {
  Play("a1", 0);
  ASSERT_TRUE(guide().showing());
  Seconds(1);
  ASSERT_TRUE(MotionShown());

  // Held with the mouse, and let go over the tray: no drop on the board, the guide goes on.
  const Vector2 slot = area().pieces().at(1).polygonImage->rectTransform().position();
  scene.events().PointerDown(-1, slot);
  scene.events().PointerMove(-1, {slot.x + 4, slot.y + 4});
  Seconds(0.1f);
  ASSERT_NE(area().activePolygonObject(), nullptr);
  EXPECT_FALSE(guide().showing()) << "out of the held piece's way";
  EXPECT_FALSE(MotionShown());
  scene.events().PointerUp(-1, slot);
  Seconds(0.1f);
  EXPECT_TRUE(guide().showing());
  EXPECT_TRUE(MotionShown());
  EXPECT_FALSE(game().Model().progress().firstDropMade());

  // The first drop on the board (the board reports it to the level in play).
  game().Session().PolygonPlacedOnBoard(1, {1, 0});
  Seconds(0.1f);
  EXPECT_FALSE(guide().showing());
  // Taken back and the level started again: still over.
  ASSERT_TRUE(game().ResetActiveLevel());
  Play("a1", 0);
  Seconds(1);
  EXPECT_FALSE(guide().showing());
}

TEST_F(FirstLevelGuideTest, OtherLevelsAndScreensHaveNoGuide) {
  Play("b1", 0);
  EXPECT_FALSE(guide().showing()) << "another pack's first level";
  Play("a1", 0);
  EXPECT_TRUE(guide().showing());
  screens().Home();
  Seconds(0.5f);
  EXPECT_FALSE(guide().showing()) << "off the game screen";
}

}  // namespace
}  // namespace quorrel
