// The game drawn offscreen: the board's pixels, and the executable run end to end (automation
// flags, the game scene over a data folder: saving, restoring, a corrupt save, broken content).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "board/grid_image.h"
#include "board/polygon_image.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json_value.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "tests/app/board_script.h"
#include "tests/app/offscreen_video.h"
#include "tests/app/run_game.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"
#include "ui/game_screen_view.h"

namespace quorrel {
namespace {

using testing::Near;
using testing::Picture;
using testing::RunGame;

// A 4 × 4 board of six pieces: cells of 160 reference units.
const char* const kSixPieces =
    R"({"timestamp":0,"grid_size":4,"polygons":[)"
    R"({"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
    R"({"bounds":[2,0,2,1],"triangle_points":[0,0,0,1,2,1,0,0,2,1,2,0]},)"
    R"({"bounds":[2,1,2,2],"triangle_points":[0,0,0,2,2,2]},)"
    R"({"bounds":[2,1,2,2],"triangle_points":[0,0,2,2,2,0]},)"
    R"({"bounds":[0,2,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
    R"({"bounds":[2,3,2,1],"triangle_points":[0,0,0,1,2,1,0,0,2,1,2,0]}]})";

constexpr float kPieceGap = 0.97f;  // pieces drawn slightly smaller so their shapes show

// The board of 640 units at (40, 320) with its grid lines, every piece but the first drawn with
// the sunset picture at its solution position.
void DrawBoard(Scene& scene, GameObject& canvas, LevelData& level) {
  GameObject& board = scene.CreateObject("Board", &canvas);
  board.rectTransform().anchorMin = {0, 0};
  board.rectTransform().anchorMax = {0, 0};
  board.rectTransform().anchoredPosition = {360, 640};
  board.rectTransform().sizeDelta = {640, 640};
  board.AddComponent<Image>().SetColor(Color{0.18f, 0.21f, 0.28f, 1});
  const TextureHandle picture = UISystem::TryGet()->textures()->LoadTexture("pictures/sunset.png");
  const float cell = 640.0f / static_cast<float>(level.GridSize());
  for (std::size_t i = 1; i < level.PolygonDatas().size(); ++i) {
    const Rect& bounds = level.PolygonDatas()[i].gridBounds;
    GameObject& object = scene.CreateObject("Piece", &board);
    object.rectTransform().anchorMin = {0, 0};
    object.rectTransform().anchorMax = {0, 0};
    object.rectTransform().anchoredPosition = {(bounds.x + bounds.width / 2) * cell,
                                               (bounds.y + bounds.height / 2) * cell};
    object.rectTransform().localScale = {kPieceGap, kPieceGap};
    PolygonImage& image = object.AddComponent<PolygonImage>();
    image.SetTexture(picture);
    image.Setup(level.SharedPolygonDatas(), i, cell, 640);
  }
  GameObject& grid = scene.CreateObject("Grid", &board);
  grid.rectTransform().StretchToParent();
  GridImage& lines = grid.AddComponent<GridImage>();
  lines.GridSize(level.GridSize());
  lines.Thickness(6);
  lines.SetColor(Color{0.98f, 0.96f, 0.90f, 1});
}

TEST(OffscreenBoard, DrawsPiecesAndGridLinesWhereTheyBelong) {
  testing::ScopedDataFolder data;
  testing::ScopedShippedContent content;
  // Half the reference size: one pixel is two reference units.
  Result<std::unique_ptr<Video>> made = testing::MakeOffscreenVideo(360, 640);
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Video> video = std::move(made).value();
  const std::string shot = data.File("board.png");
  {
    Engine engine;
    UISystem ui(engine, &video->renderer());
    LevelData level(MakeTextResource("six", kSixPieces), "pack", 0);
    Scene& scene = engine.LoadEmptyScene("board");
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    DrawBoard(scene, canvas, level);
    engine.Frame(1.0f / 60);
    video->renderer().BeginFrame(Color::Black());
    ui.Draw(*engine.activeScene(), video->renderer());
    const Result<void> saved = video->SaveScreenshot(shot);
    ASSERT_TRUE(saved.ok()) << saved.error();
    video->renderer().EndFrame();
    engine.UnloadScene();
  }
  const Picture frame = Picture::Load(shot);
  ASSERT_EQ(frame.width, 360);
  ASSERT_EQ(frame.height, 640);
  const auto refX = [](int px) { return (static_cast<float>(px) + 0.5f) * 2; };
  const auto refY = [](int py) { return 1280 - (static_cast<float>(py) + 0.5f) * 2; };

  // Nothing below the board (reference (21, 39)) and the board's own colour in the cells of the
  // piece not drawn (reference (101, 401)).
  EXPECT_TRUE(Near(frame.At(10, 620), Color32{0, 0, 0, 255}, 2));
  EXPECT_TRUE(Near(frame.At(50, 440), Color32{46, 54, 71, 255}, 2));

  // The vertical grid line between the board's two halves, x = 360, in the top row of cells.
  EXPECT_TRUE(Near(frame.At(180, 200), Color32{250, 245, 230, 255}, 3));
  // The horizontal line at y = 320 + 3 × 160 = 800.
  EXPECT_TRUE(Near(frame.At(60, 240), Color32{250, 245, 230, 255}, 3));

  // Inside piece 4 (cells x 0..2, y 2..4; drawn scaled about its centre by the gap factor) the
  // picture shows the texel under that board point: its lower-left corner is texel row 511.
  const Picture sunset = Picture::Load(testing::SourceDir() + "/content/pictures/sunset.png");
  ASSERT_EQ(sunset.width, 512);
  const int px = 60;
  const int py = 290;
  const float centreX = 40 + 160;
  const float centreY = 320 + 480;
  const float boardX = centreX - 40 + (refX(px) - centreX) / kPieceGap;
  const float boardY = centreY - 320 + (refY(py) - centreY) / kPieceGap;
  const int texelX = static_cast<int>(boardX / 640 * 512);
  const int texelY = static_cast<int>((1 - boardY / 640) * 512);
  EXPECT_TRUE(Near(frame.At(px, py), sunset.At(texelX, texelY), 10))
      << "texel (" << texelX << ", " << texelY << ")";
  // And the picture is upright: the sky at the top of the board is not the hills at its bottom.
  EXPECT_FALSE(Near(frame.At(270, 170), frame.At(270, 470), 30));
}

// A piece at the board's top or right edge can carry a texture coordinate a rounding error past
// the picture's edge (1.0000001); SDL refuses such a draw whole, and the piece went missing.
TEST(OffscreenBoard, APictureCoordinateARoundingErrorPastTheEdgeStillDraws) {
  testing::ScopedDataFolder data;
  Result<std::unique_ptr<Video>> made = testing::MakeOffscreenVideo(90, 160);
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Video> video = std::move(made).value();
  Renderer& renderer = video->renderer();
  std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
  const TextureHandle texture = renderer.CreateTexture(4, 4, rgba.data());
  ASSERT_TRUE(texture);
  const float past = std::nextafter(1.0f, 2.0f);
  const float before = -std::nextafter(0.0f, 1.0f);
  // Each case strays at one edge: the left, the right, the top.
  for (const Vector3 u : {Vector3{before, 1, 1}, Vector3{0, past, 1}, Vector3{0, 1, past}}) {
    SCOPED_TRACE(Format("u from {0} to {1}, v to {2}", u.x, u.y, u.z));
    Mesh quad;
    const Color32 white{255, 255, 255, 255};
    quad.vertices = {{{100, 300, 0}, white, {u.x, 0, 0, 0}},
                     {{620, 300, 0}, white, {u.y, 0, 0, 0}},
                     {{620, 980, 0}, white, {u.y, u.z, 0, 0}},
                     {{100, 980, 0}, white, {u.x, u.z, 0, 0}}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    renderer.BeginFrame(Color::Black());
    renderer.DrawMesh(quad, texture, nullptr, 1);
    const Result<void> saved = video->SaveScreenshot(data.File("quad.png"));
    ASSERT_TRUE(saved.ok()) << saved.error();
    renderer.EndFrame();
    EXPECT_TRUE(Near(Picture::Load(data.File("quad.png")).At(45, 80), Color32{255, 0, 0, 255}, 2))
        << "the quad is drawn";
  }
}

TEST(OffscreenGame, ScriptDrivesTheRunAndTheBackKeyQuitsCleanly) {
  testing::TempFolder folder;
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script,
                               "# first frame, then leave with the back key\n"
                               "at 0 screenshot " +
                                   folder.File("first.png") +
                                   "\n"
                                   "at 0.3 down 360 640\n"
                                   "at 0.4 up 360 640\n"
                                   "at 0.5 key escape\n"
                                   "at 5 screenshot " +
                                   folder.File("never.png") + "\n"));
  const auto [status, errors] =
      RunGame({"--offscreen", "--size", "180x320", "--fixed-dt", "0.1", "--script", script,
               "--screenshot", folder.File("last.png"), "--data-dir", folder.File("data"),
               "--content-dir", testing::SourceDir() + "/content"},
              folder.File("errors.txt"));
  EXPECT_EQ(status, 0) << errors;
  for (const char* name : {"first.png", "last.png"}) {
    const Picture shot = Picture::Load(folder.File(name));
    EXPECT_EQ(shot.width, 180) << name;
    EXPECT_EQ(shot.height, 320) << name;
  }
  // Escape at 0.5 s ended the run long before the screenshot at 5 s.
  EXPECT_FALSE(files::Exists(folder.File("never.png")));
}

TEST(OffscreenGame, BadScriptOrNoDisplayEndsWithAClearError) {
  testing::TempFolder folder;
  const std::string script = folder.File("bad.txt");
  ASSERT_TRUE(files::WriteText(script, "at 0 down 1 2\nat 0.5 tap 3 4\n"));
  EXPECT_TRUE(testing::EndedWith(
      RunGame({"--offscreen", "--script", script, "--data-dir", folder.File("data")},
              folder.File("e1.txt")),
      2, script + ": line 2: unknown action \"tap\""));
  EXPECT_TRUE(testing::EndedWith(
      RunGame({"--frames", "1", "--data-dir", folder.File("data")}, folder.File("e2.txt"), true), 1,
      "quorrel --offscreen"));
}

// A second game on the same data folder would save over the first one's progress: it says so
// and leaves, changing nothing in the folder.
TEST(OffscreenGame, ASecondGameOnOneDataFolderExitsWithoutTouchingIt) {
  testing::TempFolder folder;
  const std::string dataDir = folder.File("data");
  ASSERT_TRUE(files::CreateFolders(dataDir));
  ASSERT_TRUE(
      files::WriteText(dataDir + "/prefs.json", "not json"));  // a first game would keep it aside
  const files::FolderLock running(dataDir);
  ASSERT_EQ(running.status(), files::FolderLock::Status::Locked) << running.error();
  EXPECT_TRUE(testing::EndedWith(
      RunGame({"--offscreen", "--frames", "2", "--data-dir", dataDir}, folder.File("errors.txt")),
      1, "the game is already running with the data folder " + dataDir));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "quorrel.lock"}));
  EXPECT_EQ(files::ReadText(dataDir + "/prefs.json").ValueOr("<unreadable>"), "not json");
}

TEST(OffscreenGame, AScreenshotIntoAMissingFolderIsRefusedAtStart) {
  testing::TempFolder folder;
  const std::string missing = folder.File("no/such/folder/shot.png");
  EXPECT_TRUE(testing::EndedWith(RunGame({"--offscreen", "--frames", "2", "--screenshot", missing,
                                          "--data-dir", folder.File("data")},
                                         folder.File("e1.txt")),
                                 2,
                                 "--screenshot: the folder " + folder.File("no/such/folder") +
                                     " of the screenshot " + missing + " does not exist"));
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script, "at 0 down 1 1\nat 0.1 screenshot " + missing + "\n"));
  EXPECT_TRUE(testing::EndedWith(
      RunGame({"--offscreen", "--script", script, "--data-dir", folder.File("data")},
              folder.File("e2.txt")),
      2, script + ": line 2: the folder "));
}

// A write past the file-size limit (ulimit -f) is a write error the game reports, not a signal
// that kills it.
TEST(OffscreenGame, AFileSizeLimitIsAWriteErrorAndNotAKilledGame) {
  testing::TempFolder folder;
  const std::string shot = folder.File("shot.png");
  const std::string errorFile = folder.File("errors.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max =
        4096;  // bytes: room for the error output, not for the picture
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
    const std::string dataDir = folder.File("data");
    execl(QUORREL_GAME_BINARY, QUORREL_GAME_BINARY, "--offscreen", "--size", "360x640", "--frames",
          "1", "--screenshot", shot.c_str(), "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string errors = files::ReadText(errorFile).ValueOr("");
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
  EXPECT_NE(errors.find("File too large"), std::string::npos) << errors;
  EXPECT_FALSE(files::Exists(shot));
}

// The game scene run by the real executable over a data folder, drawn at half the reference size.
class GameRun : public ::testing::Test {
 protected:
  static constexpr std::int32_t kSaveKey = 729;  // content/game.json's save_scramble_key

  GameRun() {
    testing::UseContentFolder(testing::SourceDir() + "/content");
    Result<GameSceneSetup> loaded = LoadGameSceneSetup();
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    setup_ = std::move(loaded.value());
    const CatalogueIndex at = setup_.firstLevel;
    level_ =
        setup_.content.game.bundleInfos[at.bundle].packInfos[at.pack].LevelDatas()[at.level].get();
  }
  ~GameRun() override { testing::UseContentFolder(""); }

  // Runs the game over `dataFolder` from the home screen to the first level, the way a player
  // goes (Play, the pack, the level); a picture of the level's screen. The board's place on
  // screen is read from a dump of that frame.
  Picture Run(const std::string& dataFolder, const std::string& name) {
    const std::string shot = folder_.File(name + ".png");
    const CatalogueIndex at = setup_.firstLevel;
    const std::string script = folder_.File(name + ".txt");
    const std::string dump = folder_.File(name + ".json");
    EXPECT_TRUE(files::WriteText(
        script, Format("at 0.5 click play_button\nat 1.0 click {0}\nat 1.5 click {1}\n"
                       "at 2.2 dump {2}\nat 2.2 quit\n",
                       setup_.content.game.bundleInfos[at.bundle].packInfos[at.pack].packName,
                       at.level + 1, dump)));
    EXPECT_TRUE(testing::ExitedCleanly(
        RunGame({"--offscreen", "--size", "360x640", "--fixed-dt", "0.02", "--script", script,
                 "--screenshot", shot, "--data-dir", dataFolder, "--content-dir",
                 testing::SourceDir() + "/content"},
                folder_.File(name + ".err"))));
    board_ = testing::ReadBoardDump(files::ReadText(dump).ValueOr("")).value_or(board_);
    return Picture::Load(shot);
  }

  // A pixel inside piece `index` lying at its solution position, clear of the grid lines and
  // the outline, and the texel of the piece's picture (laid over the whole board) that shows there.
  bool FindPiecePixel(std::size_t index, int* px, int* py, Color32* texel) {
    if (board_.cell <= 0) return false;
    const PolygonData& piece = level_->PolygonDatas()[index];
    const float cell = board_.cell;
    const float side = board_.rect.width;
    const GameScreenSettings look = ReadGameScreenSettings(setup_.content.document["board"]);
    const std::string& pictureName =
        look.pictures[(index + static_cast<std::size_t>(level_->LevelIndex())) %
                      look.pictures.size()];
    const Picture picture = Picture::Load(testing::SourceDir() + "/content/" + pictureName);
    // Points well inside each triangle (weights of its corners), until one is clear of the lines.
    const float weights[][3] = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {1, 1, 2},
                                {4, 3, 3}, {3, 4, 3}, {3, 3, 4}};
    for (const TriangleData& triangle : piece.triangles) {
      for (const auto& w : weights) {
        const Vector2 local = (triangle.p1 * w[0] + triangle.p2 * w[1] + triangle.p3 * w[2]) *
                              (1 / (w[0] + w[1] + w[2]));
        const Vector2 inside = piece.gridBounds.position() + local;
        const auto nearLine = [&](float grid) {
          return std::abs(grid - std::round(grid)) * cell < 12;
        };
        if (nearLine(inside.x) || nearLine(inside.y)) continue;
        *px = static_cast<int>((board_.rect.x + inside.x * cell) / 2);
        *py = static_cast<int>((1280 - (board_.rect.y + inside.y * cell)) / 2);
        *texel = picture.At(static_cast<int>(inside.x * cell / side * 512),
                            static_cast<int>((1 - inside.y * cell / side) * 512));
        return true;
      }
    }
    return false;
  }

  testing::TempFolder folder_;
  GameSceneSetup setup_;
  LevelData* level_ = nullptr;
  testing::DumpedBoard board_;
};

constexpr Color32 kBoardColour{0x24, 0x2A, 0x3D, 255};  // the game screen's board surface

TEST_F(GameRun, ASavedPlacementIsShownOnTheBoardAndTheSaveWrittenAtQuitKeepsIt) {
  ASSERT_NE(level_, nullptr);
  const std::size_t piece = level_->PolygonDatas().size() - 1;
  const Vector2 at = level_->PolygonDatas()[piece].gridBounds.position();
  // A fresh start: the piece waits in the tray and its place on the board is empty.
  const Picture fresh = Run(folder_.File("fresh"), "fresh");
  ASSERT_EQ(fresh.width, 360);
  int px = 0;
  int py = 0;
  Color32 texel;
  ASSERT_TRUE(FindPiecePixel(piece, &px, &py, &texel));
  EXPECT_TRUE(Near(fresh.At(px, py), kBoardColour, 3));
  EXPECT_TRUE(files::Exists(folder_.File("fresh/save.txt")));
  EXPECT_TRUE(files::Exists(folder_.File("fresh/prefs.json")));

  // A save with that one piece placed.
  const std::string data = folder_.File("data");
  ASSERT_TRUE(files::CreateFolders(data));
  const JsonMap state{
      {"timestamp", level_->Timestamp()},
      {"placed_positions",
       JsonList{JsonMap{{"index", static_cast<int>(piece)}, {"x", at.x}, {"y", at.y}}}},
      {"hints_displayed", JsonList{}}};
  const JsonMap save{{"game", JsonMap{{"level_save_datas",
                                       JsonList{JsonMap{{"id", level_->Id()}, {"data", state}}}}}}};
  ASSERT_TRUE(WriteSaveFile(data + "/save.txt", ConvertToJsonString(save), kSaveKey));
  const Picture placed = Run(data, "placed");
  ASSERT_EQ(placed.width, 360);
  EXPECT_TRUE(Near(placed.At(px, py), texel, 10)) << "pixel (" << px << ", " << py << ")";

  // The save written when the game quit has every section and the same placement...
  const JsonNode written =
      ParseSaveText(files::ReadText(data + "/save.txt").ValueOr(""), kSaveKey).ValueOr(JsonNode());
  ASSERT_TRUE(written.IsObject());
  EXPECT_TRUE(written.HasMember("currency_manager"));
  EXPECT_TRUE(written.HasMember("sound_manager"));
  const JsonNode* found = nullptr;
  for (const JsonNode& entry : written["game"]["level_save_datas"].Elements()) {
    if (entry["id"].AsText() == level_->Id()) found = &entry["data"];
  }
  ASSERT_NE(found, nullptr);
  ASSERT_EQ((*found)["placed_positions"].Count(), 1u);
  const JsonNode& position = (*found)["placed_positions"][std::size_t{0}];
  EXPECT_EQ(position["index"].AsInt(), static_cast<int>(piece));
  EXPECT_EQ(position["x"].AsFloat(), at.x);
  EXPECT_EQ(position["y"].AsFloat(), at.y);
  // ...and the next start restores it from there.
  const Picture again = Run(data, "again");
  ASSERT_EQ(again.width, 360);
  EXPECT_TRUE(Near(again.At(px, py), texel, 10));
}

TEST_F(GameRun, ACorruptSaveIsKeptAsideAndReplacedByAGoodOne) {
  const std::string data = folder_.File("data");
  ASSERT_TRUE(files::CreateFolders(data));
  ASSERT_TRUE(files::WriteText(data + "/save.txt", "this is no save"));
  Run(data, "corrupt");
  const std::vector<std::string> kept = files::KeptAside(data + "/save.txt", "corrupt");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(files::ReadText(kept[0]).ValueOr(""), "this is no save");
  EXPECT_TRUE(ParseSaveText(files::ReadText(data + "/save.txt").ValueOr(""), kSaveKey));
}

TEST(OffscreenGame, BrokenContentIsAClearErrorAndWritesNothing) {
  struct Case {
    const char* name;
    const char* gameJson;  // null: no content folder at all
    const char* problem;
  };
  const Case cases[] = {
      {"missing", nullptr, "game.json cannot be read"},
      {"not_json", "{\"bundles\": [", "game.json is not valid JSON"},
      {"twice",
       R"({"bundles":[{"packs":[{"id":"a","files":["x.json"]},{"id":"a","files":["y.json"]}]}]})",
       "the pack id \"a\" is used twice"},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    const std::string content = folder.File("content");
    if (c.gameJson != nullptr) {
      ASSERT_TRUE(files::CreateFolders(content));
      ASSERT_TRUE(files::WriteText(content + "/game.json", c.gameJson));
    }
    const auto [status, errors] = RunGame({"--offscreen", "--frames", "1", "--data-dir",
                                           folder.File("data"), "--content-dir", content},
                                          folder.File("errors.txt"));
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_NE(errors.find(content + "/game.json"), std::string::npos) << c.name << ": " << errors;
    EXPECT_NE(errors.find(c.problem), std::string::npos) << c.name << ": " << errors;
    EXPECT_FALSE(files::Exists(folder.File("data"))) << c.name;
  }
}

// Large outputs make large triangles, which SDL's software rasteriser cannot take whole (it
// crashed from about 3.7 times the reference size): every size up to the largest accepted one
// draws, and a large frame shows what a small one shows.
TEST(OffscreenGame, EverySizeUpToTheLargestDrawsTheSameFrame) {
  testing::TempFolder folder;
  const auto run = [&](const std::string& size, const std::string& shot) {
    std::vector<std::string> args = {"--offscreen", "--size",     size,
                                     "--frames",    "2",          "--fixed-dt",
                                     "0.1",         "--data-dir", folder.File("data-" + size)};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot});
    EXPECT_TRUE(testing::ExitedCleanly(RunGame(args, folder.File("errors.txt")))) << size;
  };
  for (const char* size :
       {"720x1280", "2650x4711", "5000x9000", "16384x9216", "9216x16384", "16384x16384"}) {
    run(size, "");
  }
  run("540x960", folder.File("small.png"));
  run("2700x4800", folder.File("large.png"));  // five times the small one
  const Picture small = Picture::Load(folder.File("small.png"));
  const Picture large = Picture::Load(folder.File("large.png"));
  ASSERT_EQ(large.width, 2700);
  ASSERT_EQ(large.height, 4800);
  int same = 0;
  int samples = 0;
  for (int y = 1; y < small.height; y += 7) {
    for (int x = 1; x < small.width; x += 7) {
      ++samples;
      if (Near(small.At(x, y), large.At(x * 5 + 2, y * 5 + 2), 24)) ++same;
    }
  }
  // Edges and text differ by a pixel between the two; the pictures, the board and the bars agree.
  EXPECT_GT(same, samples * 95 / 100) << same << " of " << samples;
}

}  // namespace
}  // namespace quorrel
