#include "platform/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>

#include "engine/math.h"

namespace quorrel {
namespace {

template <typename T>
T ReadBack(const std::string& text) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc()) << text;
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

TEST(FormatArgs, ReplacesPositionsEscapesAndLeavesUnknownIndexes) {
  struct Case {
    std::string_view pattern;
    std::string expected;
  };
  const Case cases[] = {
      {"LEVEL {0}", "LEVEL a"},
      {"{1}{0}{1}", "bab"},
      {"{{0}} is {0}", "{0} is a"},
      {"}}{{", "}{"},
      {"{2} stays", "{2} stays"},
      {"{x} {} {0", "{x} {} {0"},
      {"{-1} {99999999999999999999}", "{-1} {99999999999999999999}"},
      {"lone } and { braces", "lone } and { braces"},
      {"{{{0}}}", "{a}"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatArgs(c.pattern, {"a", "b"}), c.expected) << c.pattern;
  }
  // An argument's own braces are not read again.
  EXPECT_EQ(FormatArgs("{0}{1}", {"{1}", "x"}), "{1}x");
}

TEST(Format, TurnsValuesIntoTheirTexts) {
  EXPECT_EQ(Format("{0}|{1}|{2}|{3}|{4}", 42, -7L, true, 0.1f, std::string("s")),
            "42|-7|True|0.1|s");
  EXPECT_EQ(Format("{0} at {1}", "piece", Vector2{1.5f, -2}), "piece at (1.5, -2)");
  EXPECT_EQ(Format("no args {0}"), "no args {0}");
  EXPECT_EQ(Format("[{0}]", 'x'), "[x]");
}

TEST(ShortestText, IsTheShortestRoundTripWithAPeriod) {
  EXPECT_EQ(ShortestText(3.0f), "3");
  EXPECT_EQ(ShortestText(0.1f), "0.1");
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(-2.5f), "-2.5");
  EXPECT_EQ(ShortestText(1e30f), "1e+30");
  EXPECT_EQ(ShortestText(1608060745093.0), "1608060745093");
  EXPECT_EQ(ShortestText(0.30000000000000004), "0.30000000000000004");
  EXPECT_EQ(ShortestText(0.0f), "0");
  for (const float value : {1.0f / 3, 123456.789f, std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(), 7.0e-45f}) {
    EXPECT_EQ(ReadBack<float>(ShortestText(value)), value) << ShortestText(value);
  }
  for (const double value : {1.0 / 3, 2.0 / 7e300, 5e-324, 1.7976931348623157e308}) {
    EXPECT_EQ(ReadBack<double>(ShortestText(value)), value) << ShortestText(value);
  }
}

}  // namespace
}  // namespace quorrel
