/*
 * Fixes the exact text ConvertToJsonString gives for each kind of JsonValue, the duplicate rule of
 * JsonMap, and the properties saved text relies on in EncryptDecrypt. The writer tests compare
 * whole strings, and one parses its output back to show nothing was lost. The scrambling tests
 * apply the function twice to get the text back, then walk through the 16-bit values to show that
 * the default key keeps surrogate pairs valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/encrypt_decrypt.h"
#include "platform/json.h"
#include "platform/json_value.h"

namespace quorrel {
namespace {

TEST(ConvertToJsonString, WritesEachValueForm) {
  struct Case {
    const char* name;
    JsonValue value;
    const char* expected;
  };
  // 18446744073709551615 is 2^64 - 1 and would come out as -1 through a signed type. 0.1f must be
  // written from its float value, since widened to double it would print as 0.10000000149.
  const Case cases[] = {
      {"empty map", JsonMap{}, "{}"},
      {"empty list", JsonList{}, "[]"},
      {"map of list", JsonMap{{"a", JsonList{1, true, "x"}}}, R"({"a":[1,true,"x"]})"},
      {"character", 'c', R"("c")"},
      {"false", false, "false"},
      {"negative int", -12, "-12"},
      {"unsigned 64", std::uint64_t{18446744073709551615u}, "18446744073709551615"},
      {"whole float", 3.0f, "3"},
      {"fractional float", 0.1f, "0.1"},
      {"timestamp double", 1608060745093.0, "1608060745093"},
      // 21 plain digits would read back as a whole number out of the 64-bit range.
      {"double past 2^63 with an exponent", 1e21, "1e+21"},
      {"float past 2^63 with an exponent", 1e20f, "1e+20"},
      {"small double without exponent", 0.00025, "0.00025"},
      {"negative zero", -0.0, "0"},
      {"nested order kept", JsonMap{{"z", 1}, {"a", JsonMap{{"y", 2}, {"b", 3}}}},
       R"({"z":1,"a":{"y":2,"b":3}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertToJsonString(c.value, false), c.expected) << c.name;
}

TEST(ConvertToJsonString, QuoteEscapesPrefixEveryDelimitingQuote) {
  EXPECT_EQ(ConvertToJsonString(JsonMap{{"a", JsonList{1, true, "x"}}}, true),
            R"({\"a\":[1,true,\"x\"]})");
}

TEST(ConvertToJsonString, EscapesTextThatWouldBreakTheDocument) {
  const JsonValue value = JsonMap{{"k\"ey", "a\\b\"c\n\x01"}};
  const std::string text = ConvertToJsonString(value, false);
  EXPECT_EQ(text, R"({"k\"ey":"a\\b\"c\n\u0001"})");
  Result<JsonNode> parsed = ParseJson(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed.value()["k\"ey"].AsText(), "a\\b\"c\n\x01");
  // Other text, including non-ASCII, is written as it is.
  EXPECT_EQ(ConvertToJsonString(JsonValue("grüße ✓"), false), "\"grüße ✓\"");
}

TEST(JsonMap, RefusesADuplicateKey) {
  JsonMap map;
  EXPECT_TRUE(map.Add("game", 1));
  EXPECT_FALSE(map.Add("game", 2));
  // The refused second Add leaves the first value in place.
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(*map.Find("game")->As<std::int64_t>(), 1);
}

TEST(EncryptDecrypt, IsItsOwnInverseAndKeepsTheLength) {
  // The last text needs its length of 10 spelled out, because a string built from the bare literal
  // would end at the NUL after 3 characters.
  const std::string texts[] = {"", R"({"game":{"hints":3}})", "grüße ✓ 𝄞 emoji 😀",
                               std::string("nul\0inside", 10)};
  for (const std::string& text : texts) {
    const std::string scrambled = EncryptDecrypt(text, kDefaultSaveKey);
    EXPECT_EQ(EncryptDecrypt(scrambled, kDefaultSaveKey), text);
    // Compared in UTF-16 units, since a changed character may take a different number of UTF-8
    // bytes.
    EXPECT_EQ(Utf8ToUtf16(scrambled).size(), Utf8ToUtf16(text).size());
    if (!text.empty()) {
      EXPECT_NE(scrambled, text);
    }
  }
}

TEST(EncryptDecrypt, TheDefaultKeyNeverMakesSurrogatesFromCharacters) {
  static_assert(IsUsableSaveKey(kDefaultSaveKey));
  // Only the low 16 bits can act on a UTF-16 unit.
  const auto mask = static_cast<char16_t>(kDefaultSaveKey & 0xFFFF);
  for (char32_t c = 0; c < 0x10000; ++c) {
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const char32_t x = c ^ mask;
    if (surrogate) {
      // A half of a pair stays the same kind of half, so pairs stay pairs.
      EXPECT_EQ(c <= 0xDBFF, x >= 0xD800 && x <= 0xDBFF) << static_cast<unsigned>(c);
    } else {
      EXPECT_FALSE(x >= 0xD800 && x <= 0xDFFF) << static_cast<unsigned>(c);
    }
  }
  // 0x0400 would turn 0xD800 into 0xDC00, a high half into a low one; 0xD800 would turn the letter
  // A, 0x0041, into the surrogate 0xD841.
  EXPECT_FALSE(IsUsableSaveKey(0x0400));
  EXPECT_FALSE(IsUsableSaveKey(0xD800));
}

}  // namespace
}  // namespace quorrel
