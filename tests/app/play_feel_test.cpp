// What the player hears and sees under the fingers in the real game scene, with the game's own
// content: a sound for every lift, snap and refused drop, the hint and the solved sound through
// the sound-effects switch, and the glow around the board the instant the last piece lands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "board/board_feedback.h"
#include "board/game_area.h"
#include "board/piece_outline.h"
#include "board/polygon_image.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "framework/sound_manager.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kMouse = -1;

class FeelGame : public ::testing::Test {
 protected:
  FeelGame() {
    testing::UseDataFolder(data_.path());
    testing::UseContentFolder(testing::SourceDir() + "/content");
    EngineOptions options;
    options.randomSeed = 3;
    engine_ = std::make_unique<Engine>(std::move(options));
    ui_ = std::make_unique<UISystem>(*engine_, &renderer_);
  }
  ~FeelGame() override {
    engine_->UnloadScene();
    ui_.reset();
    engine_.reset();
    testing::UseDataFolder("");
    testing::UseContentFolder("");
  }

  // The game on the board of its first level.
  void StartFirstLevel() {
    Result<GameSceneSetup> setup = LoadGameSceneSetup();
    ASSERT_TRUE(setup.ok()) << setup.error();
    const CatalogueIndex at = setup.value().firstLevel;
    BuildGameScene(engine_->LoadEmptyScene(kGameSceneName), std::move(setup.value()),
                   SceneServices{.audio = &audio_});
    Frames(30);
    GameManager& game = *GameManager::Instance();
    PackInfo& pack = *game.Pack(at.bundle, at.pack);
    ASSERT_TRUE(game.StartLevel(pack, *pack.LevelDatas()[at.level]));
    Frames(60);
    area_ = scene().FindObjectOfType<GameArea>();
    ASSERT_NE(area_, nullptr);
    ASSERT_GE(area_->pieces().count(), 2);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->Frame(kDt);
      ui_->DrawIfChanged(Color::Black());
    }
  }
  Scene& scene() { return *engine_->activeScene(); }
  EventSystem& events() { return ui_->events(); }
  // The frame as it is drawn now.
  RecordingRenderer DrawNow() {
    RecordingRenderer drawn;
    drawn.BeginFrame(Color::Black());
    ui_->Draw(scene(), drawn);
    return drawn;
  }

  static Vector2 CentreOnScreen(const PolygonImage& image) {
    const RectTransform& t = image.rectTransform();
    return t.TransformPoint(t.rect().center());
  }
  // Presses piece i in its slot and drags it a little: the pointer's place, and the lifted
  // piece's centre less the pointer's.
  Vector2 Lift(std::size_t i, Vector2* offset) {
    const Vector2 from =
        area_->pieces().at(static_cast<std::int32_t>(i)).polygonContainerMarker->position();
    events().PointerDown(kMouse, from);
    const Vector2 at = from + Vector2{0, 30};
    events().PointerMove(kMouse, at);
    Frames(1);
    *offset = CentreOnScreen(*area_->pieces().at(static_cast<std::int32_t>(i)).polygonImage) - at;
    return at;
  }
  // Drags piece i from its slot to its place in the solution and lets go.
  void PlaceAtSolution(std::size_t i) {
    Vector2 offset;
    Lift(i, &offset);
    const PolygonData& polygon = area_->activeLevelData()->PolygonDatas()[i];
    const Rect cells = polygon.gridBounds;
    const float side = area_->boardSide();
    const Vector2 local =
        (cells.position() + cells.size() / 2) * area_->polygonScale() - Vector2{side / 2, side / 2};
    const Vector2 release = area_->boardContainer()->TransformPoint(local) - offset;
    events().PointerMove(kMouse, release);
    Frames(1);
    events().PointerUp(kMouse, release);
    Frames(20);  // a refused piece is back in its slot
  }
  // The sound effects started since `from` (the music left out), by clip name.
  std::vector<std::string> HeardSince(std::size_t from) const {
    std::vector<std::string> heard;
    for (std::size_t k = from; k < audio_.voices().size(); ++k) {
      const std::string& clip = audio_.voices()[k].clip;
      if (clip != "sounds/music.wav") heard.push_back(clip);
    }
    return heard;
  }
  std::size_t Mark() const { return audio_.voices().size(); }

  GameArea* area_ = nullptr;
  RecordingAudio audio_;

 private:
  testing::TempFolder data_;
  RecordingRenderer renderer_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<UISystem> ui_;
};

using Heard = std::vector<std::string>;

TEST_F(FeelGame, LiftSnapRefusedHintAndSolvedEachSoundOnceAndTheSwitchSilencesThem) {
  StartFirstLevel();
  const auto pieces = static_cast<std::size_t>(area_->pieces().count());

  // Lifted and let go over the tray: refused, back to its slot.
  std::size_t mark = Mark();
  Vector2 offset;
  const Vector2 at = Lift(0, &offset);
  EXPECT_EQ(HeardSince(mark), Heard{"sounds/piece_pick_up.wav"});
  events().PointerUp(kMouse, at);
  Frames(20);
  EXPECT_EQ(HeardSince(mark), (Heard{"sounds/piece_pick_up.wav", "sounds/piece_refused.wav"}));

  mark = Mark();
  PlaceAtSolution(0);
  ASSERT_TRUE(area_->pieces().at(0).isOnBoard);
  EXPECT_EQ(HeardSince(mark), (Heard{"sounds/piece_pick_up.wav", "sounds/piece_snap.wav"}));

  mark = Mark();
  ASSERT_TRUE(FindClickTarget(scene(), "hint_button"));
  const Vector2 hint = FindClickTarget(scene(), "hint_button")->centre;
  events().PointerDown(kMouse, hint);
  events().PointerUp(kMouse, hint);
  Frames(1);
  // The button's own click, and the hint's.
  EXPECT_EQ(HeardSince(mark), (Heard{"sounds/button_click.wav", "sounds/hint.wav"}));

  // Switched off, the sound effects are silent: lifting and refusing a piece plays nothing.
  SoundManager::Instance()->SetSoundTypeOnOff(SoundType::SoundEffect, false);
  mark = Mark();
  const Vector2 again = Lift(1, &offset);
  events().PointerUp(kMouse, again);
  Frames(1);
  EXPECT_EQ(HeardSince(mark), Heard{});
  SoundManager::Instance()->SetSoundTypeOnOff(SoundType::SoundEffect, true);

  const SolvedGlow* glow = scene().FindObjectOfType<SolvedGlow>();
  ASSERT_NE(glow, nullptr);
  for (std::size_t i = 1; i + 1 < pieces; ++i) {
    PlaceAtSolution(i);
    ASSERT_TRUE(area_->pieces().at(static_cast<std::int32_t>(i)).isOnBoard) << i;
  }
  EXPECT_FALSE(glow->playing()) << "the level is not solved yet";
  EXPECT_EQ(glow->drawAlpha(), 0);

  mark = Mark();
  PlaceAtSolution(pieces - 1);
  ASSERT_TRUE(GameManager::Instance()->Session().IsBoardLocked());
  // The last drop snaps, and the level sounds solved at that very instant, once.
  EXPECT_EQ(HeardSince(mark),
            (Heard{"sounds/piece_pick_up.wav", "sounds/piece_snap.wav", "sounds/solved.wav"}));
  // A third of a second later the glow is at its brightest.
  EXPECT_TRUE(glow->playing());
  EXPECT_GT(glow->drawAlpha(), 0.9f);
  Frames(90);
  EXPECT_FALSE(glow->playing()) << "the glow is short";
  EXPECT_EQ(glow->drawAlpha(), 0);
  EXPECT_EQ(HeardSince(mark).size(), 3u) << "nothing more until the popup";
}

// The place in the frame's draw order of the scene fade's black layer, and of the last piece
// image drawn; -1 for what is not drawn.
struct DrawOrder {
  int fade = -1;
  int lastPiece = -1;
  int pieces = 0;
};
DrawOrder OrderOf(const RecordingRenderer& frame, const GameArea& area) {
  DrawOrder order;
  const auto& calls = frame.drawCalls();
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const RecordingRenderer::DrawCall& call = calls[k];
    const Mesh& mesh = call.mesh;
    // The fade: one untextured black quad over the whole screen.
    if (!call.texture && mesh.vertices.size() == 4 && mesh.vertices[0].color.r == 0 &&
        mesh.vertices[0].color.g == 0 && mesh.vertices[0].color.b == 0) {
      float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
      for (const UIVertex& v : mesh.vertices) {
        xMin = std::min(xMin, v.position.x);
        xMax = std::max(xMax, v.position.x);
        yMin = std::min(yMin, v.position.y);
        yMax = std::max(yMax, v.position.y);
      }
      if (xMin <= 0 && yMin <= 0 && xMax >= kReferenceWidth && yMax >= kReferenceHeight)
        order.fade = static_cast<int>(k);
    }
    for (const PolygonObject& piece : area.pieces()) {
      const PolygonImage& image = *piece.polygonImage;
      if (call.texture && call.texture == image.texture() &&
          mesh.vertices.size() == image.mesh().vertices.size()) {
        order.lastPiece = static_cast<int>(k);
        ++order.pieces;
      }
    }
  }
  return order;
}

Color OutlineOf(const PolygonObject& piece) {
  return piece.polygonImage->gameObject().GetComponentInChildren<PieceOutline>(true)->color();
}

TEST_F(FeelGame, TheMouseOverAPieceAPressWouldLiftShowsItAndTheHand) {
  StartFirstLevel();
  PlaceAtSolution(0);
  const PolygonObject& placed = area_->pieces().at(0);
  const PolygonObject& inTray = area_->pieces().at(1);
  const Color rest = OutlineOf(inTray);
  // The empty place piece 1 will fill: board, but no piece under it.
  const PolygonData& polygon1 = area_->activeLevelData()->PolygonDatas()[1];
  const float side = area_->boardSide();
  auto onBoard = [&](Vector2 cell) {
    return area_->boardContainer()->TransformPoint(cell * area_->polygonScale() -
                                                   Vector2{side / 2, side / 2});
  };
  const PolygonData& polygon0 = area_->activeLevelData()->PolygonDatas()[0];
  struct Case {
    const char* name;
    Vector2 at;
    std::int32_t hovered;
    CursorShape cursor;
  };
  const Case cases[] = {
      {"a tray piece", inTray.polygonContainerMarker->position(), 1, CursorShape::Hand},
      {"a placed piece", CentreOnScreen(*placed.polygonImage), 0, CursorShape::Hand},
      {"an empty cell", onBoard(polygon1.gridBounds.position() + Vector2{0.5f, 0.5f}), -1,
       CursorShape::Arrow},
      {"the hint button", FindClickTarget(scene(), "hint_button")->centre, -1, CursorShape::Hand},
  };
  // The empty cell is truly empty only when piece 1's first cell is not piece 0's.
  ASSERT_FALSE(polygon0.gridBounds.Contains(polygon1.gridBounds.position() + Vector2{0.5f, 0.5f}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events().PointerMove(kMouse, c.at);
    Frames(2);
    EXPECT_EQ(area_->hoveredPiece(), c.hovered);
    EXPECT_EQ(events().WantedCursor(), c.cursor);
    for (std::int32_t i = 0; i < 2; ++i) {
      const PolygonObject& piece = area_->pieces().at(i);
      const bool lit = i == c.hovered;
      EXPECT_EQ(OutlineOf(piece).r, lit ? area_->settings().hoverOutlineColor.r : rest.r) << i;
      EXPECT_EQ(OutlineOf(piece).a, rest.a) << "the opacity stays";
    }
    // In its slot the hovered piece grows a little; back to its size once the mouse moves on.
    EXPECT_FLOAT_EQ(inTray.polygonImage->rectTransform().localScale.x,
                    c.hovered == 1 ? GameArea::kHoverGrow : 1.0f);
    EXPECT_FLOAT_EQ(placed.polygonImage->rectTransform().localScale.x, 1.0f);
  }

  // Held, the piece shows lifted rather than hovered, and the hand stays while it is dragged.
  Vector2 offset;
  Lift(1, &offset);
  Frames(1);
  EXPECT_EQ(area_->hoveredPiece(), -1);
  EXPECT_EQ(events().WantedCursor(), CursorShape::Hand);
  events().PointerMove(kMouse, FindClickTarget(scene(), "hint_button")->centre);
  Frames(1);
  EXPECT_EQ(events().WantedCursor(), CursorShape::Hand) << "still dragging over a button";
  events().PointerUp(kMouse, FindClickTarget(scene(), "hint_button")->centre);
  Frames(20);

  // Solved, no piece can be lifted: none shows it, and the arrow stays over them.
  for (std::size_t i = 1; i < static_cast<std::size_t>(area_->pieces().count()); ++i)
    PlaceAtSolution(i);
  ASSERT_TRUE(GameManager::Instance()->Session().IsBoardLocked());
  events().PointerMove(kMouse, CentreOnScreen(*placed.polygonImage));
  Frames(2);
  EXPECT_EQ(area_->hoveredPiece(), -1);
  EXPECT_EQ(events().WantedCursor(), CursorShape::Arrow);
  EXPECT_EQ(OutlineOf(placed).r, rest.r);
}

TEST_F(FeelGame, TheSceneFadeBetweenLevelsLiesOverEveryPiece) {
  StartFirstLevel();
  for (std::size_t i = 0; i < static_cast<std::size_t>(area_->pieces().count()); ++i)
    PlaceAtSolution(i);
  ASSERT_TRUE(GameManager::Instance()->Session().IsBoardLocked());
  const std::string solved = GameManager::Instance()->ActiveLevelData()->Id();
  Frames(4 * 60);  // the celebration, then the completion popup
  const std::optional<ClickTarget> next = FindClickTarget(scene(), "next_level_button");
  ASSERT_TRUE(next);
  events().PointerDown(kMouse, next->centre);
  events().PointerUp(kMouse, next->centre);
  const CanvasGroup* fade = scene().Find("Canvas/scene_fade")->GetComponent<CanvasGroup>();
  ASSERT_NE(fade, nullptr);
  // Frame by frame through the level change: whenever the fade shows, the pieces drawn (the
  // solved level's on the board, then the next level's in the tray) are all drawn before it.
  int deep = 0;
  bool nextLevelUnderFade = false;
  for (int frame = 0; frame < 3 * 60; ++frame) {
    Frames(1);
    if (fade->alpha < 0.3f) continue;
    const DrawOrder order = OrderOf(DrawNow(), *area_);
    ASSERT_GE(order.fade, 0) << "frame " << frame;
    ASSERT_GT(order.pieces, 0) << "frame " << frame;
    EXPECT_LT(order.lastPiece, order.fade) << "frame " << frame;
    ++deep;
    if (GameManager::Instance()->ActiveLevelData()->Id() != solved &&
        !area_->pieces().at(0).isOnBoard)
      nextLevelUnderFade = true;
  }
  EXPECT_GT(deep, 10) << "the fade was seen deep";
  EXPECT_TRUE(nextLevelUnderFade) << "the next level's tray was seen under the fade";
}

}  // namespace
}  // namespace quorrel
