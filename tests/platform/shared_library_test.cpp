/*
 * Loads a system library at run time and binds its functions to typed pointers. Failures are
 * collected in the library object instead of being thrown, so a caller binds everything first and
 * asks ok() once at the end.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

TEST(SharedLibrary, BindsTheFunctionsOfALibraryOpenedByName) {
  // This is the name of the maths library on Linux with glibc.
  SharedLibrary maths("libm.so.6");
  double (*cosine)(double) = nullptr;
  double (*squareRoot)(double) = nullptr;
  maths.Bind(cosine, "cos");
  maths.Bind(squareRoot, "sqrt");
  ASSERT_TRUE(maths.ok()) << maths.error();
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_DOUBLE_EQ(squareRoot(6.25), 2.5);
}

TEST(SharedLibrary, SaysWhatIsMissing) {
  SharedLibrary absent("libquorrel-no-such-library.so.1");
  EXPECT_FALSE(absent.ok());
  EXPECT_NE(absent.error().find("libquorrel-no-such-library.so.1"), std::string::npos)
      << absent.error();
  int (*anything)() = nullptr;
  // Binding on a library that did not open is allowed and leaves the pointer null.
  absent.Bind(anything, "anything");
  EXPECT_EQ(anything, nullptr);

  // One function the library lacks spoils it, though the others are found.
  SharedLibrary maths("libm.so.6");
  double (*cosine)(double) = nullptr;
  double (*missing)(double) = nullptr;
  maths.Bind(cosine, "cos");
  maths.Bind(missing, "quorrel_no_such_function");
  EXPECT_NE(cosine, nullptr);
  EXPECT_EQ(missing, nullptr);
  // ok() covers the bindings as well as the opening, so a non-null pointer alone does not prove
  // the library complete.
  EXPECT_FALSE(maths.ok());
  EXPECT_NE(maths.error().find("quorrel_no_such_function"), std::string::npos) << maths.error();
}

}  // namespace
}  // namespace quorrel
