/*
 * Checks JSON parsing, reading and writing mostly through tables of cases that pair an input with
 * the exact value or error text expected. One sample document is parsed once and shared by the
 * reading tests, and its text is also the raw material for the damage test at the end. Reading
 * never fails: a wrong type or a missing member yields an empty value. Parsing is strict and
 * reports the byte offset of a fault. A second form of the parse takes a tree of member names and
 * must find the same faults while building less.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace quorrel {
namespace {

// A raw string, so the backslashes belong to the JSON and not to C++. The tests below rely on its
// make-up: 21 members counting both "dup", "int" in first place, and a final brace without which
// no shortened copy is valid.
constexpr std::string_view kDocument = R"({
  "int": 7, "negative": -3, "fraction": 2.75, "whole_double": 2.0, "stamp": 1608060745093,
  "stamp_double": 1608060745093.0, "big": 1e20, "tiny": 0.1, "huge_int": 18446744073709551615,
  "beyond_int": 3000000000, "below_int": -3000000000.5, "text": "héllo \"q\" \\ \n",
  "number_text": "12", "yes": true, "no": false, "nothing": null,
  "list": [1, "two", {"three": [3]}], "empty_list": [], "empty_object": {},
  "dup": 1, "dup": 2
})";

const JsonNode& Document() {
  // A static, so nodes reached through the returned reference stay valid for the whole run. If the
  // parse failed, this would be an absent node, which the IsObject assertion below catches before
  // any row is read.
  static const JsonNode parsed = ParseJson(kDocument).ValueOr({});
  return parsed;
}

TEST(JsonNode, ReadsForgivinglyByTheTable) {
  const JsonNode& d = Document();
  ASSERT_TRUE(d.IsObject());
  struct Case {
    const JsonNode& node;
    std::string text;
    std::int32_t asInt;
    double asDouble;
    bool asBool;
    std::size_t count;
  };
  // Reading a number as an integer drops the fraction toward zero and clamps instead of wrapping:
  // 2.75 gives 2, and 1608060745093 gives 2147483647, the largest 32-bit value. Only true reads as
  // true; the number 7 does not. Of two members with the same name the first is found, so "dup"
  // reads 1.
  const Case cases[] = {
      // Absent member, index past the end, member of a non-object, index of a non-array.
      {d["missing"], "", 0, 0, false, 0},
      {d["list"][3], "", 0, 0, false, 0},
      {d["list"][-1], "", 0, 0, false, 0},
      {d["int"]["x"], "", 0, 0, false, 0},
      {d["text"][0], "", 0, 0, false, 0},
      {d["missing"]["deeper"][2]["still"], "", 0, 0, false, 0},
      // Numbers and their texts.
      {d["int"], "7", 7, 7, false, 0},
      {d["negative"], "-3", -3, -3, false, 0},
      {d["fraction"], "2.75", 2, 2.75, false, 0},
      {d["whole_double"], "2", 2, 2, false, 0},
      {d["stamp"], "1608060745093", std::numeric_limits<std::int32_t>::max(), 1608060745093.0,
       false, 0},
      {d["stamp_double"], "1608060745093", std::numeric_limits<std::int32_t>::max(),
       1608060745093.0, false, 0},
      {d["big"], "1e+20", std::numeric_limits<std::int32_t>::max(), 1e20, false, 0},
      {d["tiny"], "0.1", 0, 0.1, false, 0},
      {d["beyond_int"], "3000000000", std::numeric_limits<std::int32_t>::max(), 3e9, false, 0},
      {d["below_int"], "-3000000000.5", std::numeric_limits<std::int32_t>::min(), -3000000000.5,
       false, 0},
      // Strings read as text only; a string of digits is no number.
      {d["text"], "héllo \"q\" \\ \n", 0, 0, false, 0},
      {d["number_text"], "12", 0, 0, false, 0},
      // Booleans, null.
      {d["yes"], "true", 0, 0, true, 0},
      {d["no"], "false", 0, 0, false, 0},
      {d["nothing"], "", 0, 0, false, 0},
      // Containers and nesting.
      {d["list"], "", 0, 0, false, 3},
      {d["list"][1], "two", 0, 0, false, 0},
      {d["list"][2]["three"][0], "3", 3, 3, false, 0},
      {d["empty_list"], "", 0, 0, false, 0},
      {d["empty_object"], "", 0, 0, false, 0},
      {d["dup"], "1", 1, 1, false, 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    EXPECT_EQ(c.node.AsText(), c.text);
    EXPECT_EQ(c.node.AsInt(), c.asInt);
    EXPECT_EQ(c.node.AsDouble(), c.asDouble);
    EXPECT_EQ(c.node.AsFloat(), static_cast<float>(c.asDouble));
    EXPECT_EQ(c.node.AsBool(), c.asBool);
    EXPECT_EQ(c.node.Count(), c.count);
    // Elements is empty for anything that is not an array, even where Count is not 0, as it would
    // be for an object with members.
    EXPECT_EQ(c.node.Elements().size(), c.node.IsArray() ? c.count : 0);
  }
  // Absent and null both read as empty text and zero. These checks keep them apart: "nothing" is a
  // member whose value is null, while "missing" is no member at all.
  EXPECT_TRUE(d["missing"].IsAbsent());
  EXPECT_TRUE(d["list"][3].IsAbsent());
  EXPECT_FALSE(d.HasMember("missing"));
  EXPECT_TRUE(d.HasMember("nothing"));
  EXPECT_TRUE(d["nothing"].IsNull());
  EXPECT_EQ(d.Count(), 21u);
  EXPECT_EQ(d.Members().front().first, "int");
}

TEST(JsonNode, KeepsWholeNumbersExactly) {
  const JsonNode& d = Document();
  EXPECT_TRUE(d["stamp"].IsInteger());
  // Being an integer depends on how the number was written, not on its value: 2.0 is whole but is
  // kept as a double.
  EXPECT_FALSE(d["whole_double"].IsInteger());
  EXPECT_EQ(d["stamp"].AsLong(), 1608060745093);
  // This is 2^64 - 1, too large for a signed 64-bit integer. Its text still comes out digit for
  // digit, which a double could not give, while AsLong stops at the largest value it can return.
  EXPECT_EQ(d["huge_int"].AsText(), "18446744073709551615");
  EXPECT_EQ(d["huge_int"].AsLong(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(d["huge_int"].ToJson(), "18446744073709551615");
  EXPECT_EQ(d["below_int"].AsLong(), -3000000000);
  const Result<JsonNode> extremes = ParseJson("[-9223372036854775808, 9223372036854775807]");
  ASSERT_TRUE(extremes.ok()) << extremes.error();
  EXPECT_EQ(extremes.value()[0].AsLong(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(extremes.value()[1].AsText(), "9223372036854775807");
  // Converting a double that is out of range to an integer is undefined in C++, so the limits have
  // to be applied before the conversion. NaN lies neither above nor below a limit and needs its
  // own answer, 0.
  EXPECT_EQ(JsonNode::MakeDouble(1e300).AsLong(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(JsonNode::MakeDouble(-1e300).AsInt(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(JsonNode::MakeDouble(std::nan("")).AsInt(), 0);
  EXPECT_EQ(JsonNode::MakeDouble(-7.9).AsInt(), -7);
}

// An absent node is written differently by place. In a list it becomes null, so the elements after
// it would keep their positions; as a member it is left out together with its name, as "skipped"
// is.
TEST(JsonNode, WritesCompactEscapedTextThatReadsBack) {
  const JsonNode node = JsonNode::MakeObject({
      {"quote\"key", JsonNode::MakeString("a\"b\\c\nd\te\x01\x7f/é")},
      {"list", JsonNode::MakeArray({JsonNode::MakeInt(-1), JsonNode::MakeDouble(0.5),
                                    JsonNode::MakeDouble(2.0), JsonNode::MakeBool(true),
                                    JsonNode::MakeNull(), JsonNode()})},
      {"skipped", JsonNode()},
      {"empty", JsonNode::MakeObject({})},
  });
  const std::string text = node.ToJson();
  EXPECT_EQ(text, R"({"quote\"key":"a\"b\\c\nd\te\u0001\u007f/é","list":[-1,0.5,2,true,null,null],)"
                  R"("empty":{}})");
  const Result<JsonNode> back = ParseJson(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value()["quote\"key"].AsText(), "a\"b\\c\nd\te\x01\x7f/é");
  // Writing the parsed text again must give the same bytes, although 2.0 went out as "2" and the
  // absent list element came back as a null.
  EXPECT_EQ(back.value().ToJson(), text);
  EXPECT_EQ(JsonNode().ToJson(), "");
  // JSON has no spelling for infinity, so null stands in and the output remains valid.
  EXPECT_EQ(JsonNode::MakeDouble(std::numeric_limits<double>::infinity()).ToJson(), "null");
}

TEST(ParseJson, AcceptsScalarsWhiteSpaceAndAByteOrderMark) {
  EXPECT_EQ(ParseJson(" 42 ").ValueOr({}).AsInt(), 42);
  EXPECT_EQ(ParseJson("\"x\"").ValueOr({}).AsText(), "x");
  EXPECT_TRUE(ParseJson("null").ValueOr({}).IsNull());
  // ValueOr falls back to an absent node on failure, so ok() is checked as well to show that the
  // null came from the text.
  EXPECT_TRUE(ParseJson("null").ok());
  EXPECT_EQ(ParseJson("\xEF\xBB\xBF{\"a\":1}").ValueOr({})["a"].AsInt(), 1);
  EXPECT_EQ(ParseJson(R"("\u00e9\ud83d\ude00")").ValueOr({}).AsText(), "é\xF0\x9F\x98\x80");
  // A number too small for a double becomes 0, whereas one too large, such as 1e999 in the next
  // test, is an error.
  EXPECT_EQ(ParseJson("1e-400").ValueOr({}).AsDouble(), 0.0);
}

TEST(ParseJson, ReportsMalformedTextWithItsOffsetAndNoRoot) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Offsets count bytes from 0, including a byte order mark. A string or number is reported where
  // it starts: in {"a":"abc the unclosed quote is byte 5. A text that breaks off is reported at
  // its length, 13 in that row. The row with a zero byte passes its length, since a plain literal
  // would end there.
  const Case cases[] = {
      {"", "empty text"},
      {" \n\t\r ", "empty text"},
      {R"({"a":"abc)", "unclosed string at byte 5"},
      {"[1,2,]", "trailing comma at byte 4"},
      {R"({"a":1,})", "trailing comma at byte 6"},
      {"garbage", "unexpected character 'g' at byte 0"},
      {"{\"a\":1} x", "text after the value at byte 8"},
      {R"({"a" 1})", "expected ':' at byte 5"},
      {R"({"a":1 "b":2})", "expected ',' or '}' at byte 7"},
      {"[1 2]", "expected ',' or ']' at byte 3"},
      {"[1}", "mismatched bracket at byte 2"},
      {"{1:2}", "expected a member name at byte 1"},
      {R"({"a":[1,{"b":)", "unexpected end of text at byte 13"},
      {"[tru]", "invalid literal at byte 1"},
      {"[01]", "invalid number at byte 1"},
      {"[1.]", "invalid number at byte 1"},
      {"[-]", "invalid number at byte 1"},
      {"[1e999]", "number out of range at byte 1"},
      {"[123456789012345678901234567890]", "number out of range at byte 1"},
      // Exponents at the 64-bit limits: the magnitude check must not overflow.
      {"[2e9223372036854775807]", "number out of range at byte 1"},
      {"[1e99999999999999999999]", "number out of range at byte 1"},
      {R"(["\x"])", "invalid escape at byte 2"},
      {R"(["\ud800"])", "invalid \\u escape at byte 2"},
      {"[\"a\nb\"]", "control character in string at byte 3"},
      {"[\"\xff\"]", "invalid UTF-8 at byte 2"},
      {"[\"\xC0\xAF\"]", "invalid UTF-8 at byte 2"},
      {"\xEF\xBB\xBF[,]", "unexpected character ',' at byte 4"},
      {std::string("[\0]", 3), "unexpected byte 0x00 at byte 1"},
      {std::string(100000, '['), "too deeply nested at byte 256"},
  };
  for (const Case& c : cases) {
    const Result<JsonNode> result = ParseJson(c.text);
    EXPECT_EQ(result.error(), c.error) << c.text.substr(0, 40);
    EXPECT_FALSE(result.ok());
    // A fault in a member that is passed over is a fault all the same.
    const Result<JsonNode> kept = ParseJson(c.text, JsonKeep{});
    EXPECT_EQ(kept.error(), c.error) << c.text.substr(0, 40);
    EXPECT_FALSE(kept.ok());
  }
}

// Members not named are passed over: their names stay, their values are absent; what is named
// is built exactly as the plain parse builds it.
TEST(ParseJson, KeepingBuildsOnlyTheNamedMembers) {
  const std::string text =
      R"({"id":"x","skip":[1,[2,{"deep":3}]],"rows":[{"a":1,"b":{"c":2},"a":-3},[{"b":4.5}],7],)"
      R"("n\u00e9":18446744073709551615,"big":{"k":[true,null,"s"]},"id":"again"})";
  // The members a and b have no filter of their own, so whatever they hold is built in full, such
  // as the {"c":2} under b. The filter below points to this one, which must therefore outlive it.
  const JsonKeep row{{{"a"}, {"b"}}};
  // The text spells the third name with an escape, and here it is the character itself, so names
  // are compared after unescaping. Under "big" only k exists, which the row filter does not name.
  const JsonKeep keep{{{"id"}, {"rows", &row}, {"n\u00e9"}, {"big", &row}}};
  const Result<JsonNode> kept = ParseJson(text, keep);
  ASSERT_TRUE(kept.ok()) << kept.error();
  const JsonNode whole = ParseJson(text).ValueOr({});
  const JsonNode& root = kept.value();
  std::vector<std::string> names;
  for (const auto& [name, value] : root.Members()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "skip", "rows", "n\u00e9", "big", "id"}));
  EXPECT_TRUE(root.HasMember("skip"));
  EXPECT_TRUE(root["skip"].IsAbsent()) << "not built";
  EXPECT_EQ(root["id"].AsText(), "x") << "the first of two, as always";
  // A filter passes through arrays to the objects inside, even nested ones. All objects directly
  // in these rows have only a and b as members, so nothing is lost, and the second "a" is kept
  // too.
  EXPECT_EQ(root["rows"].ToJson(), whole["rows"].ToJson());
  EXPECT_TRUE(root["rows"][0]["a"].IsInteger());
  EXPECT_EQ(root["n\u00e9"].AsText(), "18446744073709551615");
  EXPECT_EQ(root["big"].ToJson(), "{}") << "its one member is passed over";
  EXPECT_EQ(root["big"].Count(), 1u);
  EXPECT_EQ(ParseJson(text, JsonKeep{}).ValueOr({}).Count(), 6u);
  EXPECT_EQ(ParseJson(" 42 ", keep).ValueOr({}).AsInt(), 42) << "a scalar document is itself";
  EXPECT_EQ(ParseJson("\xEF\xBB\xBF[{\"a\":1,\"z\":2}]", row).ValueOr({}).ToJson(), R"([{"a":1}])");
}

TEST(ParseJson, LargeTextsParseAndFailLikeSmallOnes) {
  // 5 << 20 is 5242880 bytes. The unclosed version below must still point at the opening quote,
  // byte 5, and not at the distant end of the text.
  const std::string big(5 << 20, 'x');
  const Result<JsonNode> ok = ParseJson("{\"s\":\"" + big + "\"}");
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok.value()["s"].AsText().size(), big.size());
  EXPECT_EQ(ParseJson("{\"s\":\"" + big).error(), "unclosed string at byte 5");
  EXPECT_EQ(ParseJson("[1,2]").ValueOr({})[1].AsInt(), 2);  // the thread's own parser still serves
}

TEST(ParseJson, NestingUpToTheLimitParses) {
  const std::string deepest = std::string(256, '[') + std::string(256, ']');
  const Result<JsonNode> ok = ParseJson(deepest);
  EXPECT_TRUE(ok.ok()) << ok.error();
  const std::string deeper = std::string(257, '[') + std::string(257, ']');
  EXPECT_EQ(ParseJson(deeper).error(), "too deeply nested at byte 256");
  std::string objects;
  // Each level adds the 5 bytes {"a": to the text. Level 257 is the first one too many and opens
  // at 256 * 5 = 1280. Objects thus share the limit of 256 with arrays.
  for (int i = 0; i < 300; ++i) objects += "{\"a\":";
  EXPECT_EQ(ParseJson(objects + "1" + std::string(300, '}')).error(),
            "too deeply nested at byte 1280");
}

// Every cut and many random byte changes of a valid document either parse or fail with a text.
TEST(ParseJson, NeverCrashesOnDamagedText) {
  const std::string valid(kDocument);
  // The fixed seed produces the same damage in every run, so a failure can be repeated.
  std::mt19937 random(20240607);
  // The cut stops short of the full length, so the closing brace is missing each time and every
  // one of these texts must fail. A cut of 0 gives the empty text.
  for (std::size_t cut = 0; cut < valid.size(); ++cut) {
    const Result<JsonNode> result = ParseJson(std::string_view(valid).substr(0, cut));
    EXPECT_FALSE(result.ok()) << cut;
    EXPECT_FALSE(result.error().empty()) << cut;
  }
  // Brackets, digits, escape characters and letters of the literals hit the parser's decisions
  // more often than random bytes would, and the last three are not valid UTF-8 on their own. The
  // size less 1 used below leaves out the terminating zero.
  const char kBytes[] = "{}[],:\"\\0123456789.eE+-tfnul \n\x80\xff\xc3";
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      // At most 4 edits remove 3 bytes each, 12 in all, so the text never becomes empty and the
      // remainder is never taken by zero.
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = kBytes[random() % (sizeof kBytes - 1)];
          break;
        case 1:
          text.erase(at, 1 + random() % 3);
          break;
        default:
          text.insert(at, 1, kBytes[random() % (sizeof kBytes - 1)]);
          break;
      }
    }
    // A document that parses is there; one that does not says why.
    const Result<JsonNode> result = ParseJson(text);
    // Some edits leave the document valid, for instance one digit changed to another, so either
    // outcome is accepted as long as it is complete.
    if (result.ok())
      EXPECT_FALSE(result.value().IsAbsent()) << text;
    else
      EXPECT_FALSE(result.error().empty()) << text;
  }
}

}  // namespace
}  // namespace quorrel
