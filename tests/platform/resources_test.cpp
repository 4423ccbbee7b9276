/*
 * Checks where the game's content folder is found and how text is read out of it. An environment
 * variable decides first; without it the search climbs from a starting folder towards the root,
 * and "./content" is the last resort. Content resources hold a folder and a relative name and
 * touch the disk when they are read, while text resources carry their text with them. The tests
 * build their trees in temporary folders, adding one thing at a time, so the order of the steps is
 * part of what is checked.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::TempFolder;

// The variable belongs to the whole process, so it is unset again before the fallback is tried.
// The second lookup must then differ from the first, which holds only if the folder is not
// remembered between calls.
TEST(Resources, TheEnvironmentChoosesTheFolder) {
  TempFolder env;
  ::setenv("QUORREL_CONTENT_DIR", env.path().c_str(), 1);
  EXPECT_EQ(resources::ContentFolder(), env.path());
  EXPECT_EQ(resources::PathOf(env.path(), "levels/pack_1/1.json"),
            env.path() + "/levels/pack_1/1.json");
  ::unsetenv("QUORREL_CONTENT_DIR");
  // Without either: beside the executable (or a parent of it), else "./content".
  const std::string found = resources::ContentFolder();
  // Which branch applies depends on where the test binary runs, so both are accepted; a found
  // folder must really exist.
  EXPECT_TRUE(found == "./content" ||
              (found.ends_with("/content") && std::filesystem::is_directory(found)))
      << found;
}

TEST(Resources, TheNearestContentFolderUpTheTreeIsFound) {
  TempFolder root;
  ASSERT_TRUE(files::CreateFolders(root.File("build/dev/app")));
  // An empty string means that nothing was found.
  EXPECT_EQ(resources::FindContentBeside(root.File("build/dev/app")), "");
  ASSERT_TRUE(files::CreateFolders(root.File("content")));
  // Climbs from build/dev/app over build/dev and build to the root, whose content folder is the
  // first one met.
  EXPECT_EQ(resources::FindContentBeside(root.File("build/dev/app")), root.File("content"));
  ASSERT_TRUE(files::CreateFolders(root.File("build/content")));
  // Now two folders qualify and the nearer one wins. The trailing slash must not change the
  // result.
  EXPECT_EQ(resources::FindContentBeside(root.File("build/dev/app/")), root.File("build/content"));
  // A plain file with the right name, even in the starting folder, does not stop the search.
  ASSERT_TRUE(files::WriteText(root.File("build/dev/app/content"), "a file, not a folder"));
  EXPECT_EQ(resources::FindContentBeside(root.File("build/dev/app")), root.File("build/content"));
}

TEST(Resources, ContentResourcesReadLazilyAndTextResourcesHoldTheirText) {
  TempFolder content;
  const TextResourcePtr level = MakeContentResource(content.path(), "levels/1.json");
  EXPECT_EQ(level->Name(), "levels/1.json");
  EXPECT_EQ(level->ReadAll(), "");  // not there yet
  const Result<std::string> missing = resources::ReadText(content.path(), "levels/1.json");
  EXPECT_FALSE(missing);
  // The system's own wording is passed on, so a caller can tell an absent file from other
  // failures.
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos)
      << missing.error();
  EXPECT_EQ(level->Read().error(), missing.error()) << "Read names what ReadAll cannot";

  ASSERT_TRUE(files::CreateFolders(content.File("levels")));
  ASSERT_TRUE(files::WriteText(content.File("levels/1.json"), "{\"polygons\":[]}"));
  // The same object that failed above now succeeds: an earlier failure is not remembered.
  EXPECT_EQ(level->ReadAll(), "{\"polygons\":[]}");
  EXPECT_EQ(resources::ReadText(content.path(), "levels/1.json").ValueOr("<unreadable>"),
            "{\"polygons\":[]}");
  EXPECT_EQ(level->Read().ValueOr("<unreadable>"), "{\"polygons\":[]}");

  // Here the name is just a label; no file stands behind it.
  const TextResourcePtr generated = MakeTextResource("generated 7", "{\"a\":1}");
  EXPECT_EQ(generated->Name(), "generated 7");
  EXPECT_EQ(generated->ReadAll(), "{\"a\":1}");
  EXPECT_EQ(generated->Read().ValueOr("<unreadable>"), "{\"a\":1}");
}

}  // namespace
}  // namespace quorrel
