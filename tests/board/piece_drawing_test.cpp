/*
 * Checks the meshes that PolygonImage and GridImage build, mostly by calling OnPopulateMesh on a
 * VertexHelper and reading back vertices, indices, colours and texture coordinates. For a piece,
 * Setup comes first: it takes the piece's record, the pixels per cell and the board side, and from
 * these come the rectangle's size and the part of the picture shown. Rendering through the UI
 * scene is used where draw calls or rebuild counts matter.
 */
#include <gtest/gtest.h>

#include "board/grid_image.h"
#include "board/polygon_image.h"
#include "puzzle/level_data.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// Triangle corners are relative to the lower-left corner of gridBounds, so moving the bounds moves
// the piece without touching its triangles.
PolygonData Piece(Rect gridBounds, std::vector<TriangleData> triangles) {
  PolygonData p;
  p.gridBounds = gridBounds;
  p.triangles = std::move(triangles);
  return p;
}

TEST(PolygonImage, NoPieceDrawsNothing) {
  UIScene ui;
  PolygonImage& image = ui.Make("piece", nullptr, {0, 0}, {100, 100}).AddComponent<PolygonImage>();
  image.SetTexture({1, 512, 512});
  image.Setup(nullptr, 100, 900);
  VertexHelper vh;
  // A leftover vertex, so that a count of 0 shows it was removed and not merely that nothing was
  // added.
  vh.AddVert({}, {}, {});
  image.OnPopulateMesh(vh);
  EXPECT_EQ(vh.currentVertCount(), 0) << "the builder is cleared";
  ui.Render();
  EXPECT_EQ(ui.renderer().drawCallCount(), 0);
}

TEST(PolygonImage, ALevelsPieceIsSharedSoItOutlivesTheLevelRecord) {
  UIScene ui;
  PolygonImage& image = ui.Make("piece", nullptr, {0, 0}, {1, 1}).AddComponent<PolygonImage>();
  {
    LevelData level(
        MakeTextResource("one", R"({"grid_size":2,"polygons":[)"
                                R"({"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,1]}]})"),
        "pack", 0);
    image.Setup(level.SharedPolygonDatas(), 0, 100, 200);
    image.Setup(level.SharedPolygonDatas(), 5, 100, 200);  // no such piece: nothing to show
    EXPECT_EQ(image.polygonData, nullptr);
    // Set up with the valid index again, because the call before left the image without a piece.
    // The level is destroyed at the end of this block, and the checks after it read the record
    // through the image.
    image.Setup(level.SharedPolygonDatas(), 0, 100, 200);
  }
  ASSERT_NE(image.polygonData, nullptr);
  VertexHelper vh;
  image.OnPopulateMesh(vh);
  EXPECT_EQ(vh.currentVertCount(), 3);
  EXPECT_EQ(image.rectTransform().sizeDelta, Vector2(200, 100));
}

TEST(PolygonImage, PictureIsLaidOverTheBoard) {
  struct Case {
    const char* name;
    int textureWidth, textureHeight;
    Vector2 expectedSize;
  };
  // The picture keeps its proportions and its shorter side is stretched to the board's 900 pixels:
  // 1024 x 512 is scaled by 900 / 512, which gives 1800 x 900.
  const Case cases[] = {
      {"square", 512, 512, {900, 900}},
      {"wide", 1024, 512, {1800, 900}},
      {"tall", 256, 1024, {900, 3600}},
  };
  for (const Case& c : cases) {
    UIScene ui;
    PolygonImage& image = ui.Make("piece", nullptr, {0, 0}, {1, 1}).AddComponent<PolygonImage>();
    image.SetTexture({1, c.textureWidth, c.textureHeight});
    const PolygonData whole = Piece({0, 0, 9, 9}, {TriangleData({0, 0}, {9, 0}, {9, 9})});
    image.Setup(&whole, 100, 900);
    EXPECT_EQ(image.scaledTextureSize, c.expectedSize) << c.name;
    EXPECT_EQ(image.rectTransform().sizeDelta, Vector2(900, 900)) << c.name;
  }

  // The wide picture: u runs from 0.25 to 0.75 across the board, v from 0 to 1.
  UIScene ui;
  PolygonImage& image = ui.Make("piece", nullptr, {0, 0}, {1, 1}).AddComponent<PolygonImage>();
  image.SetTexture({1, 1024, 512});
  const PolygonData corner = Piece({0, 0, 2, 1}, {TriangleData({0, 0}, {2, 0}, {0, 1})});
  image.Setup(&corner, 100, 900);
  // The board shows the middle 900 of the 1800 pixels, so 450 are cut off on each side: 450 / 1800
  // = 0.25 and 1350 / 1800 = 0.75.
  EXPECT_EQ(image.GetUV({0, 0}), Vector2(0.25f, 0));
  EXPECT_EQ(image.GetUV({900, 900}), Vector2(0.75f, 1));
  // The square picture: the solution corner (0, 0) samples (0, 0); a piece at (3, 6) samples
  // where it lies on the board.
  image.SetTexture({2, 512, 512});
  image.Setup(&corner, 100, 900);
  EXPECT_EQ(image.GetUV({0, 0}), Vector2(0, 0));
  const PolygonData moved = Piece({3, 6, 2, 1}, {TriangleData({0, 0}, {2, 0}, {0, 1})});
  image.Setup(&moved, 100, 900);
  // GetUV takes pixels from the piece's own corner. The piece starts at (300, 600) on the board,
  // so (200, 100) lies at (500, 700) of 900.
  const Vector2 uv = image.GetUV({200, 100});
  EXPECT_FLOAT_EQ(uv.x, 500.0f / 900);
  EXPECT_FLOAT_EQ(uv.y, 700.0f / 900);
}

TEST(PolygonImage, ThreeTrianglesMakeNineVerticesAroundThePivot) {
  UIScene ui;
  GameObject& o = ui.Make("piece", nullptr, {0, 0}, {1, 1});
  PolygonImage& image = o.AddComponent<PolygonImage>();
  image.SetTexture({1, 512, 512});
  image.SetColor({1, 0.5f, 2, 0.5f});  // 127.5 rounds to the even 128; 2 clamps to 255
  // The first two triangles share the corners (0, 0) and (2, 2), and the third lies inside the
  // second. The mesh still gets three vertices for each triangle, with nothing merged or dropped.
  const PolygonData piece = Piece(
      {1, 2, 2, 2}, {TriangleData({0, 0}, {2, 0}, {2, 2}), TriangleData({0, 0}, {2, 2}, {0, 2}),
                     TriangleData({0, 2}, {1, 2}, {0, 1})});
  image.Setup(&piece, 50, 450);
  EXPECT_EQ(o.rectTransform().sizeDelta, Vector2(100, 100));
  VertexHelper vh;
  image.OnPopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 9);
  ASSERT_EQ(vh.triangleCount(), 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(vh.GetIndex(i), static_cast<std::uint32_t>(i));
  // Pivot (0.5, 0.5) of a 100 × 100 rectangle: offset (50, 50).
  EXPECT_EQ(vh.GetVert(0).position, (Vector3{-50, -50, 0}));
  EXPECT_EQ(vh.GetVert(2).position, (Vector3{50, 50, 0}));
  // Vertex 7 is the second corner of the third triangle: (1, 2) * 50 - (50, 50) = (0, 50).
  EXPECT_EQ(vh.GetVert(7).position, (Vector3{0, 50, 0}));
  EXPECT_EQ(vh.GetVert(0).color, (Color32{255, 128, 255, 128}));
  // Corner (2, 2) of a piece at (1, 2) is grid point (3, 4), which is (150, 200) pixels on a board
  // of 450.
  EXPECT_EQ(vh.GetVert(2).uv0, (Vector4{150.0f / 450, 200.0f / 450, 0, 0}));

  o.rectTransform().pivot = {0, 0};
  // Fills the same helper again; vertex 0 can only read (0, 0, 0) if the earlier vertices were
  // replaced.
  image.OnPopulateMesh(vh);
  EXPECT_EQ(vh.GetVert(0).position, (Vector3{0, 0, 0}));
}

TEST(PolygonImage, NoPictureGivesFiniteCoordinates) {
  UIScene ui;
  PolygonImage& image = ui.Make("piece", nullptr, {0, 0}, {1, 1}).AddComponent<PolygonImage>();
  const PolygonData piece = Piece({0, 0, 1, 1}, {TriangleData({0, 0}, {1, 0}, {1, 1})});
  image.Setup(&piece, 100, 900);
  // Without a texture the picture counts as a square the size of the board.
  EXPECT_EQ(image.scaledTextureSize, Vector2(900, 900));
  // A board side of 0 would make the coordinate 0 / 0, so GetUV has to return zero here instead of
  // NaN.
  image.Setup(&piece, 0, 0);
  EXPECT_EQ(image.GetUV({0, 0}), Vector2(0, 0));
}

TEST(GridImage, InnerLinesOnly) {
  struct Case {
    int gridSize;
    int vertices;
    int triangles;
  };
  // A grid of n cells has n - 1 inner lines each way, each a quad of 4 vertices and 2 triangles:
  // for 9 that is 16 lines, 64 vertices and 32 triangles. Size 0 must give nothing, not a negative
  // count.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 8, 4}, {3, 16, 8}, {9, 64, 32}};
  for (const Case& c : cases) {
    UIScene ui;
    GridImage& grid = ui.Make("grid", nullptr, {0, 0}, {900, 900}).AddComponent<GridImage>();
    grid.GridSize(c.gridSize);
    VertexHelper vh;
    grid.OnPopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), c.vertices) << c.gridSize;
    EXPECT_EQ(vh.triangleCount(), c.triangles) << c.gridSize;
  }
}

TEST(GridImage, LinesAreCentredOnCellBoundaries) {
  UIScene ui;
  GameObject& o = ui.Make("grid", nullptr, {0, 0}, {900, 600});
  GridImage& grid = o.AddComponent<GridImage>();
  // Cell width and height are worked out separately, 900 / 3 = 300 and 600 / 3 = 200, so the grid
  // need not be square. With thickness 4 a line reaches 2 pixels to either side of its boundary.
  grid.GridSize(3);
  grid.Thickness(4);
  grid.SetColor({0, 0, 0, 0.5f});
  VertexHelper vh;
  grid.OnPopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 16);
  // Vertical line 1 at x = 300 (- pivot offset 450), full height; horizontal line 1 at y = 200.
  const Vector3 expected[8] = {{-152, -300, 0}, {-148, -300, 0}, {-152, 300, 0}, {-148, 300, 0},
                               {-450, -102, 0}, {450, -102, 0},  {-450, -98, 0}, {450, -98, 0}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vh.GetVert(i).position, expected[i]) << i;
  // Each quad lists its lower two vertices, then its upper two, and adds 4 to the indices of the
  // quad before. The last three entries check that the third quad starts at 8.
  const std::uint32_t indices[] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 9, 10};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(vh.GetIndex(i), indices[i]) << i;
  EXPECT_EQ(vh.GetVert(5).color, (Color32{0, 0, 0, 128}));
  EXPECT_EQ(vh.GetVert(5).uv0, (Vector4{}));

  // Changing the size or thickness redraws; an idle frame does not.
  ui.Render();
  // Counted after a first render, so the changes made above are already drawn and cannot add to
  // the count.
  const int built = grid.rebuildCount();
  ui.Render();
  EXPECT_EQ(grid.rebuildCount(), built);
  grid.Thickness(2);
  ui.Render();
  EXPECT_EQ(grid.rebuildCount(), built + 1);
}

}  // namespace
}  // namespace quorrel
