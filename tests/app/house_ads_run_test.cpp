// The house network in the real executable, offscreen: what the player sees of it.

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/app/run_game.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::Near;
using testing::Picture;

// A reference-screen point (origin lower-left) at half size: 360 × 640 pixels, y downward.
Color32 At(const Picture& shot, float x, float y) {
  return shot.At(static_cast<int>(x / 2), static_cast<int>((1280 - y) / 2));
}

TEST(HouseAdsRun, TheBannerShowsAtTheBottomOnceLoaded) {
  testing::TempFolder folder;
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(
      script, "at 0.1 screenshot " + folder.File("before.png") + "\nat 1.5 quit\n"));
  std::string errors;
  const int status =
      testing::RunGame({"--offscreen", "--size", "360x640", "--fixed-dt", "0.05", "--script",
                        script, "--screenshot", folder.File("after.png"), "--data-dir",
                        folder.File("data"), "--content-dir", testing::SourceDir() + "/content"},
                       folder.File("errors.txt"), &errors);
  ASSERT_EQ(status, 0) << errors;
  const Color32 primary{0x6C, 0x8C, 0xFF, 255};
  const Color32 surface{0x24, 0x2A, 0x3D, 255};
  const Picture before = Picture::Load(folder.File("before.png"));
  EXPECT_FALSE(Near(At(before, 640, 50), primary, 12)) << "no banner while it loads";
  const Picture after = Picture::Load(folder.File("after.png"));
  EXPECT_TRUE(Near(At(after, 600, 50), primary, 12)) << "the banner's button, bottom right";
  EXPECT_TRUE(Near(At(after, 460, 20), surface, 6)) << "the strip, along the bottom edge";
  EXPECT_TRUE(Near(At(after, 460, 99), Color32{0x3A, 0x42, 0x60, 255}, 6))
      << "its top edge, 100 units up";
}

}  // namespace
}  // namespace quorrel
