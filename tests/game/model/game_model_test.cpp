// The game's rules without a scene: a level played through its session (placements, removals,
// Reset, Undo, the lock once solved), the outcome of a completion, and the model's signals.
#include "game/model/game_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tests/game/model/column_packs.h"

namespace quorrel {
namespace {

using testing::MakeColumnsPack;

// Holds a bare model and a pack of three levels. The model's signals are written to one list as
// text, so tests can check their order across different signals, and completion outcomes are kept
// apart for their details.
class GameModelTest : public ::testing::Test {
 protected:
  GameModelTest() : pack(MakeColumnsPack("p", 3)) {
    connections.Add(model.levelStarted.Connect([this] { signals.push_back("started"); }));
    connections.Add(model.screenWanted.Connect(
        [this](const ScreenId& id) { signals.push_back("screen " + id); }));
    connections.Add(model.levelCompleted.Connect([this](const LevelOutcome& outcome) {
      outcomes.push_back(outcome);
      signals.push_back("completed");
    }));
  }
  LevelData& Level(int i) { return *pack.LevelDatas()[static_cast<std::size_t>(i)]; }
  LevelSession& session() { return model.session(); }
  // ASSERT_TRUE in a helper leaves only the helper, so after a failed start the calling test still
  // runs on.
  void Start(int i) { ASSERT_TRUE(model.StartLevel(pack, Level(i))); }
  // Drops each column at its solution (i, 0), so the third drop solves the level.
  void Solve() {
    for (int i = 0; i < 3; ++i) session().PolygonPlacedOnBoard(i, {static_cast<float>(i), 0});
  }
  // The placements as text, "0@(1, 0) 2@(2, 0)", in piece order.
  std::string Placements() {
    // Reads the session's state, so a level must have been started; an empty text means all pieces
    // are in the tray.
    std::string text;
    for (const auto& [index, at] : session().State()->placedPositions) {
      if (!text.empty()) text += " ";
      text += Format("{0}@({1}, {2})", index, at.x, at.y);
    }
    return text;
  }

  ScopedLogCapture capture;
  GameModel model{RewardRules{2, 40}};
  PackInfo pack;
  // Declared after the model it connects to, so it is destroyed before the model.
  ConnectionList connections;
  std::vector<std::string> signals;
  std::vector<LevelOutcome> outcomes;
};

// One step a player (or the game screen) takes on a level.
struct Step {
  enum Kind { Place, Remove, Undo, Reset, Hint } kind;
  // Read for Place and Remove only; the other kinds ignore it.
  int piece = 0;
  Vector2 at{};
  // For a Hint step it tells whether any piece is left to hint.
  bool changed = true;  // what Undo or Reset answer
};

// Plays each row's steps against one session and compares the board at the end. Moves made after
// the level is solved stay in the rows on purpose: they must neither change the placements nor
// raise a second completion.
TEST_F(GameModelTest, APlayedLevelFollowsItsMovesUndoesThemAndLocksOnceSolved) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string placements;
    bool solved;
  };
  using S = Step;
  // In the second row the two undos first put piece 0 back at (0, 0) and then move piece 1 from
  // (1, 0) back to (2, 0). A repeated drop in the same place is not recorded, so in the fourth row
  // a single undo empties the board and the next one answers false.
  const Case cases[] = {
      {"a move replaces, a removal forgets, from the tray is nothing",
       {{S::Place, 0, {2, 0}},
        {S::Place, 0, {1, 0}},
        {S::Place, 1, {0, 0}},
        {S::Remove, 1},
        {S::Remove, 2}},
       "0@(1, 0)",
       false},
      {"undo takes back every step, latest first",
       {{S::Place, 0, {0, 0}},
        {S::Place, 1, {2, 0}},
        {S::Place, 1, {1, 0}},
        {S::Remove, 0},
        {S::Undo},
        {S::Undo}},
       "0@(0, 0) 1@(2, 0)",
       false},
      {"undo runs out with the level's steps",
       {{S::Place, 0, {0, 0}}, {S::Remove, 0}, {S::Undo}, {S::Undo}, {S::Undo, 0, {}, false}},
       "",
       false},
      {"a drop where the piece lay, or from the tray to the tray, is no step",
       {{S::Place, 0, {1, 0}},
        {S::Place, 0, {1, 0}},
        {S::Remove, 2},
        {S::Undo},
        {S::Undo, 0, {}, false}},
       "",
       false},
      {"reset forgets the placements and the steps before it",
       {{S::Place, 0, {0, 0}}, {S::Reset}, {S::Undo, 0, {}, false}},
       "",
       false},
      {"the last piece solves, and then nothing moves",
       {{S::Place, 0, {0, 0}},
        {S::Place, 1, {1, 0}},
        {S::Place, 2, {2, 0}},
        {S::Remove, 0},
        {S::Place, 1, {2, 0}},
        {S::Reset, 0, {}, false},
        {S::Undo, 0, {}, false},
        {S::Hint, 0, {}, false}},
       "0@(0, 0) 1@(1, 0) 2@(2, 0)",
       true},
      {"removing and undoing never solve",
       {{S::Place, 0, {0, 0}},
        {S::Place, 1, {1, 0}},
        {S::Place, 2, {2, 0}, true},
        {S::Reset, 0, {}, false}},
       "0@(0, 0) 1@(1, 0) 2@(2, 0)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one model and one level. An unsolved row leaves a saved state behind, which
    // the next start would pick up, so it is forgotten at the end of each round.
    Start(0);
    // The outcomes gather over the whole test, so they are emptied to count this row's completions
    // alone.
    outcomes.clear();
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Place:
          session().PolygonPlacedOnBoard(step.piece, step.at);
          break;
        case Step::Remove:
          session().PolygonRemovedFromBoard(step.piece);
          break;
        case Step::Undo:
          EXPECT_EQ(session().Undo(), step.changed);
          break;
        case Step::Reset:
          EXPECT_EQ(session().Reset(), step.changed);
          break;
        case Step::Hint:
          // A solved level offers no candidates, since each piece lies at its solution.
          EXPECT_EQ(!session().HintCandidates().empty(), step.changed);
          break;
      }
    }
    EXPECT_EQ(Placements(), c.placements);
    EXPECT_EQ(session().IsSolved(), c.solved);
    EXPECT_EQ(session().IsBoardLocked(), c.solved);
    EXPECT_EQ(outcomes.size(), c.solved ? 1u : 0u) << "solved once per start";
    // The next start of the same level is playable again.
    model.progress().ForgetLevelSaveData(Level(0).Id());
  }
}

// A piece is worth hinting while it is neither hinted nor at its solution. Piece 1 lies on the
// board but in the wrong place, so it qualifies just like piece 2 in the tray.
TEST_F(GameModelTest, HintCandidatesSkipHintedPiecesAndPiecesAtTheirSolution) {
  Start(0);
  session().PolygonPlacedOnBoard(0, {0, 0});  // at its solution
  session().PolygonPlacedOnBoard(1, {2, 0});  // on the board, elsewhere
  EXPECT_EQ(session().HintCandidates(), (std::vector<std::int32_t>{1, 2}));
  session().MarkHinted(2);
  EXPECT_EQ(session().HintCandidates(), std::vector<std::int32_t>{1});
  // Reset keeps the shown hints.
  ASSERT_TRUE(session().Reset());
  // The reset sends piece 0 back to the tray, which makes it a candidate again, while piece 2
  // stays out because its hint is still shown.
  EXPECT_EQ(session().HintCandidates(), (std::vector<std::int32_t>{0, 1}));
}

// Follows the reward counter through a completion: before, after counting this level, and what is
// kept once a reward is paid. In the reward row 1 becomes 2, reaches the limit of 2, pays 40 coins
// and leaves 0. In the last row the replay adds nothing to 5, but 5 is past the limit, so it pays
// and the counter drops to 0, not to 3.
TEST_F(GameModelTest, CompletionOutcomes) {
  struct Case {
    const char* name;
    int lastCompleted;  // of the pack; -1: none
    int counter;        // first-time completions since the last reward
    int level;
    bool first, rewardReached, last;
    int before, after, kept, stars, coins;
  };
  // Two first-time completions per reward of 40 coins; the pack has three levels.
  const Case cases[] = {
      {"a first completion", -1, 0, 0, true, false, false, 0, 1, 1, 1, 0},
      {"the reward", 0, 1, 1, true, true, false, 1, 2, 0, 1, 40},
      {"a replay earns nothing", 1, 1, 0, false, false, false, 1, 1, 1, 0, 0},
      {"the pack's last level", 1, 0, 2, true, false, true, 0, 1, 1, 1, 0},
      {"a counter past the reward pays on a replay", 2, 5, 0, false, true, false, 5, 5, 0, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own progress and calls CompleteLevel directly, so no session or signal is
    // involved.
    Progress progress;
    JsonMap saved{{"num_levels_completed", c.counter}};
    // For -1 the member is left out, which is how a pack without completions looks in a save.
    if (c.lastCompleted >= 0) {
      saved.Set("last_completed",
                JsonList{JsonMap{{"pack_id", "p"}, {"last_completed_level", c.lastCompleted}}});
    }
    // The starting point goes through JSON text and Load, the same way a real save would set it.
    progress.Load(ParseJson(ConvertToJsonString(saved)).ValueOr({}));
    const LevelOutcome outcome = CompleteLevel(progress, &pack, Level(c.level), {2, 40});
    EXPECT_EQ(outcome.firstCompletion, c.first);
    EXPECT_EQ(outcome.rewardReached, c.rewardReached);
    EXPECT_EQ(outcome.lastLevelOfPack, c.last);
    // A next level exists unless this one is the pack's last, so the index is empty exactly in
    // that row.
    EXPECT_EQ(outcome.nextLevelIndex.has_value(), !c.last);
    EXPECT_EQ(outcome.numLevelsCompletedBefore, c.before);
    EXPECT_EQ(outcome.numLevelsCompletedAfter, c.after);
    EXPECT_EQ(outcome.numLevelsCompletedAfterReward, c.kept);
    EXPECT_EQ(outcome.starsAwarded, c.stars);
    EXPECT_EQ(outcome.coinsAwarded, c.coins);
  }
}

// Starts level 1 although level 0 is not done: the model does not ask about locks, which are the
// progress's to answer.
TEST_F(GameModelTest, StartingAndSolvingSignalInOrderAndRecordTheProgress) {
  Start(1);
  EXPECT_EQ(signals, (std::vector<std::string>{"started", "screen game"}));
  // A fresh counter stands at 0 and the start takes one off; it may go below zero.
  EXPECT_EQ(model.progress().NumLevelsTillAd(), -1);
  Solve();
  EXPECT_EQ(signals.back(), "completed");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].firstCompletion);
  EXPECT_EQ(outcomes[0].nextLevelIndex, 2);
  // Recorded before the signal: the level is done and its state gone.
  EXPECT_TRUE(model.progress().IsLevelCompleted(Level(1)));
  EXPECT_FALSE(model.progress().IsLevelLocked(Level(2), false));
  EXPECT_FALSE(model.progress().levelSaveDatas().contains(Level(1).Id()));
  // Still 1, as the reward needs two first completions and so has not reset the count.
  EXPECT_EQ(model.progress().NumLevelsCompleted(), 1);

  // The solved level's session keeps naming it; the next level starts from it.
  model.NextLevel();
  // Compares addresses: the session refers to the pack's own LevelData and not to a copy.
  EXPECT_EQ(session().Level(), &Level(2));
  model.NextLevel();  // the last of its pack: nothing happens
  EXPECT_EQ(session().Level(), &Level(2));
}

TEST_F(GameModelTest, ALevelThatCannotBePlayedIsRefusedAndTheLevelInPlayStays) {
  PackInfo broken;
  broken.packId = "broken";
  // The JSON breaks off after the timestamp's name, so the level cannot be parsed.
  broken.levelFiles = {MakeTextResource("broken/0", R"({"timestamp":)")};
  Start(0);
  // Drops the signals of the good start, so the empty list below speaks for the refused one alone.
  signals.clear();
  EXPECT_FALSE(model.StartLevel(broken, *broken.LevelDatas()[0]));
  EXPECT_TRUE(signals.empty());
  // The level has to be checked before the session is touched, or a bad file would cost the player
  // the level in play.
  EXPECT_EQ(session().Level(), &Level(0));
  const std::vector<LogLine> lines = capture.sink().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, LogLevel::Error);
  EXPECT_NE(lines.back().text.find("[GameManager] StartLevel | Level broken_0 cannot be played"),
            std::string::npos)
      << lines.back().text;
}

// Calls the moves before any level has been started. Six calls give five lines, because Undo
// answers false without logging. The lines carry the names ResetActiveLevel and
// ActiveLevelCompleted for the session's Reset and Solve.
TEST_F(GameModelTest, WithoutALevelTheMovesLogAndChangeNothing) {
  session().PolygonPlacedOnBoard(0, {0, 0});
  session().PolygonRemovedFromBoard(0);
  EXPECT_FALSE(session().Reset());
  EXPECT_FALSE(session().Undo());
  EXPECT_FALSE(session().Solve());
  model.NextLevel();
  EXPECT_TRUE(signals.empty());
  const std::vector<std::string> expected = {"[GameManager] PolygonPlacedOnBoard | Data is null",
                                             "[GameManager] PolygonRemovedFromBoard | Data is null",
                                             "[GameManager] ResetActiveLevel | Data is null",
                                             "[GameManager] ActiveLevelCompleted | Data is null",
                                             "[GameManager] NextLevel | Data is null"};
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error), expected);
}

}  // namespace
}  // namespace quorrel
