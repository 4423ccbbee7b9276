/*
 * Checks how values become text and whether that text gives the same value again. FormatArgs and
 * Format are compared with fixed strings, ShortestText is also parsed back with std::from_chars
 * through ReadBack, and JsonNumberText goes through ReadNumber and so through the project's own
 * ParseJson. The JSON round trip starts from the boundary values in Extremes and fills up with
 * random bit patterns from fixed seeds, so each run tests the same numbers.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/json.h"
#include "platform/math.h"

namespace quorrel {
namespace {

template <typename T>
T ReadBack(const std::string& text) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc()) << text;
  // from_chars stops quietly at the first character it cannot use, so the end position is checked
  // as well; "1.5x" would otherwise pass as 1.5.
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

TEST(FormatArgs, ReplacesPositionsEscapesAndLeavesUnknownIndexes) {
  struct Case {
    std::string_view pattern;
    std::string expected;
  };
  // Whatever is not a known index stays as written, including a negative index, one too large for
  // an integer and a brace that is never closed. Doubled braces are resolved from the left:
  // "{{{0}}}" is an escaped brace, then argument 0, then an escaped brace, which gives "{a}".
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
  // The float must be formatted as a float: widened to double first, 0.1f would print as
  // 0.10000000149011612.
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
  // Besides a repeating fraction these are the smallest normal and the largest float, and a
  // subnormal with only a few significant bits left.
  for (const float value : {1.0f / 3, 123456.789f, std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(), 7.0e-45f}) {
    EXPECT_EQ(ReadBack<float>(ShortestText(value)), value) << ShortestText(value);
  }
  for (const double value : {1.0 / 3, 2.0 / 7e300, 5e-324, 1.7976931348623157e308}) {
    EXPECT_EQ(ReadBack<double>(ShortestText(value)), value) << ShortestText(value);
  }
}

// What our own reader makes of a number text, as the save and level readers see it.
JsonNode ReadNumber(const std::string& text) {
  // The number is read as the single element of an array and taken out again with [0].
  Result<JsonNode> parsed = ParseJson("[" + text + "]");
  EXPECT_TRUE(parsed.ok()) << text << ": " << parsed.error();
  return std::move(parsed).ValueOr({})[0];
}

template <typename T>
std::vector<T> Extremes() {
  using L = std::numeric_limits<T>;
  // Many of these lie around 2^63 and 2^64, where a reader that goes through integers could
  // overflow. The nextafter entry is the neighbour just below 2^63, which for double is
  // 9223372036854774784.
  std::vector<T> values = {L::max(),
                           L::lowest(),
                           L::min(),
                           -L::min(),
                           L::denorm_min(),
                           -L::denorm_min(),
                           L::epsilon(),
                           T(1),
                           T(-1),
                           T(0.1),
                           T(1e15),
                           T(1e20),
                           T(-1e20),
                           T(9223372036854775807.0),
                           T(18446744073709551616.0),
                           T(-9223372036854775808.0),
                           std::nextafter(T(9223372036854775808.0), T(0)),
                           T(1e-7),
                           T(123456789.125)};
  return values;
}

template <typename T, typename Bits>
void ExpectEveryFiniteValueReadsBack(std::uint64_t seed, int count) {
  std::vector<T> values = Extremes<T>();
  std::mt19937_64 random(seed);
  while (static_cast<int>(values.size()) < count) {
    // Random bit patterns cover every exponent evenly; uniform reals would miss most of them.
    const T value = std::bit_cast<T>(static_cast<Bits>(random()));
    // Some bit patterns are infinities or NaN, which JSON cannot express. They are skipped and do
    // not count, so the loop runs until the full number of finite values is reached.
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const T value : values) {
    const std::string text = JsonNumberText(value);
    const JsonNode node = ReadNumber(text);
    // A float is read back with AsFloat, since a detour through double could round twice. The
    // comparison treats -0.0 and 0 as equal, so a lost sign of zero passes.
    if constexpr (std::is_same_v<T, float>) {
      EXPECT_EQ(node.AsFloat(), value) << text;
    } else {
      EXPECT_EQ(node.AsDouble(), value) << text;
    }
  }
}

TEST(JsonNumberText, EveryFiniteDoubleAndFloatReadsBackAsTheSameValue) {
  // The second type must be as wide as the first, because std::bit_cast requires equal sizes; for
  // float the low 32 bits of each random number are used.
  ExpectEveryFiniteValueReadsBack<double, std::uint64_t>(1, 200000);
  ExpectEveryFiniteValueReadsBack<float, std::uint32_t>(2, 200000);
}

TEST(JsonNumberText, IsPlainDecimalBelowTwoToTheSixtyThree) {
  struct Case {
    double value;
    const char* expected;
  };
  // The two neighbours around 2^63 mark the switch: the lower one is written with all its digits,
  // 2^63 itself with an exponent. Negative zero loses its sign and becomes "0".
  const Case cases[] = {
      {1608060745093.0, "1608060745093"},
      {0.00025, "0.00025"},
      {-0.0, "0"},
      {9223372036854774784.0, "9223372036854774784"},  // the largest double below 2^63
      {9223372036854775808.0, "9.223372036854776e+18"},
      {1e20, "1e+20"},
      {-1e300, "-1e+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonNumberText(c.value), c.expected) << c.value;
  EXPECT_EQ(JsonNumberText(0.1f), "0.1");
  // Its shortest digits read as a double that rounds to the neighbouring float.
  const float doubleRounded = std::bit_cast<float>(std::uint32_t{0x15ae43fd});
  EXPECT_EQ(ReadNumber(JsonNumberText(doubleRounded)).AsFloat(), doubleRounded)
      << JsonNumberText(doubleRounded);
  // A float's own shortest digits are expected, not the longer ones of the same value as a double.
  EXPECT_EQ(JsonNumberText(std::numeric_limits<float>::max()), "3.4028235e+38");
}

}  // namespace
}  // namespace quorrel
