// The window's place in the data folder: kept at the end of a run and read at the next start,
// written as one whole file; a file that is not one of ours opens the window afresh, with a
// warning, and is replaced by the next write.
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

TEST(WindowSettings, ThePlaceKeptAtTheEndIsTheOneReadAtTheNextStart) {
  testing::TempFolder folder;
  EXPECT_FALSE(LoadWindowSettings(folder.path()).has_value()) << "a first start";
  const WindowPlacement placement{1280, 800, true, 64, 32, true};
  ASSERT_TRUE(SaveWindowSettings(folder.path(), placement));
  const std::optional<WindowPlacement> read = LoadWindowSettings(folder.path());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, placement);
  const WindowPlacement moved{900, 1000, true, 2000, 10, false};
  ASSERT_TRUE(SaveWindowSettings(folder.path(), moved));
  EXPECT_EQ(LoadWindowSettings(folder.path()), moved);
}

TEST(WindowSettings, AFileThatIsNoPlaceOpensTheWindowAfreshAndIsReplaced) {
  for (const char* content : {"{\"width\": 800", "[]", "\x01\x02garbage", ""}) {
    SCOPED_TRACE(content);
    testing::TempFolder folder;
    const std::string path = folder.File(kWindowSettingsFile);
    ASSERT_TRUE(files::WriteText(path, content));
    ScopedLogCapture log;
    EXPECT_FALSE(LoadWindowSettings(folder.path()).has_value());
    EXPECT_TRUE(log.sink().Contains(LogLevel::Warning,
                                    "[App] The window settings " + path +
                                        " are not a window's place; the window opens where "
                                        "the system puts it"));
    const WindowPlacement placement{800, 900, false, 0, 0, false};
    ASSERT_TRUE(SaveWindowSettings(folder.path(), placement));
    EXPECT_EQ(LoadWindowSettings(folder.path()), placement);
  }
}

}  // namespace
}  // namespace quorrel
