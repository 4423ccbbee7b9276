// The font faces the game draws with, and DejaVu Sans standing in for any that is missing.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/sdl/font_file.h"

namespace quorrel {
namespace {

// FallBackToDejaVu gets its paths as plain strings, so the outcome doesn't depend on which fonts
// are installed.
TEST(Fonts, AMissingFaceFallsBackToDejaVuWithOneWarningNamingIt) {
  struct Case {
    // An empty path marks a face that was not found; the fourth string is the warning, empty going
    // in.
    sdl::FontFiles found;
    std::string warning;
  };
  const std::string dejavu = "/fonts/DejaVuSans.ttf";
  const Case cases[] = {
      {{"/f/Inter-Regular.otf", "/f/Inter-SemiBold.otf", "/f/MaterialIcons-Regular.ttf", ""}, ""},
      {{"", "", "/f/MaterialIcons-Regular.ttf", ""},
       "[Fonts] Not found: Inter Regular (fonts-inter), Inter SemiBold (fonts-inter); drawing with "
       "DejaVu Sans "
       "instead."},
      {{"/f/Inter-Regular.otf", "/f/Inter-SemiBold.otf", "", ""},
       "[Fonts] Not found: Material Icons (fonts-material-design-icons-iconfont); drawing with "
       "DejaVu Sans "
       "instead."},
  };
  for (const Case& c : cases) {
    const sdl::FontFiles chosen = sdl::FallBackToDejaVu(c.found, dejavu);
    EXPECT_EQ(chosen.warning, c.warning);
    // Each face is replaced on its own: in the third case only the icons path becomes the DejaVu
    // one, while both Inter paths come through unchanged.
    EXPECT_EQ(chosen.regular, c.found.regular.empty() ? dejavu : c.found.regular);
    EXPECT_EQ(chosen.semiBold, c.found.semiBold.empty() ? dejavu : c.found.semiBold);
    EXPECT_EQ(chosen.icons, c.found.icons.empty() ? dejavu : c.found.icons);
  }
}

// Whichever of the faces are installed, the test holds, but it needs FindFontFile to succeed,
// since that path is the fallback handed to FindFontFiles.
TEST(Fonts, EveryFaceFoundOnThisMachineIsAReadableFile) {
  const Result<std::string> found = sdl::FindFontFile();
  ASSERT_TRUE(found) << found.error();
  const std::string& dejavu = found.value();
  const sdl::FontFiles faces = sdl::FindFontFiles(dejavu);
  for (const std::string& path : {faces.regular, faces.semiBold, faces.icons}) {
    EXPECT_TRUE(files::Exists(path)) << path;
  }
  // A face found under its own name is that face, not something fontconfig substituted.
  if (faces.regular != dejavu) {
    EXPECT_NE(faces.regular.find("Inter-Regular"), std::string::npos);
  }
  // Skipped when the icons fell back, because the path is then DejaVu's and can't contain the icon
  // font's name.
  if (faces.icons != dejavu) {
    EXPECT_NE(faces.icons.find("MaterialIcons"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorrel
