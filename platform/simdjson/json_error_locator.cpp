/*
 * Walks a JSON text once and returns the first syntax error it meets as a message and a byte
 * offset, or nothing when the text is well formed. Scanner::Run is a state machine: expect says
 * what may come next, and a stack of open brackets stands in for recursion, so deep nesting costs
 * no call stack. Strings, escapes and numbers go to the Scan methods, which share pos_: on success
 * they leave it just past what they read and return nullopt, on failure they return the error and
 * Run passes it on.
 */
#include "platform/simdjson/json_error_locator.h"

#include <charconv>
#include <cstdio>
#include <system_error>
#include <vector>

namespace quorrel::json_detail {
namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects digits already checked with IsHex, since anything else would fall into the last branch.
// Each digit shifts the value by four bits: "00e9" gives 0, 0, 14, 233.
unsigned HexValue(std::string_view hex) {
  unsigned value = 0;
  for (const char c : hex) {
    value <<= 4;
    if (IsDigit(c))
      value |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      value |= static_cast<unsigned>(c - 'a' + 10);
    else
      value |= static_cast<unsigned>(c - 'A' + 10);
  }
  return value;
}

std::string DescribeUnexpected(char c) {
  // Where char is signed, a byte such as 0xef would be negative and print as 0xffffffef without
  // this cast.
  const auto u = static_cast<unsigned char>(c);
  char buffer[40];
  if (u >= 0x20 && u < 0x7f)
    std::snprintf(buffer, sizeof buffer, "unexpected character '%c'", c);
  else
    std::snprintf(buffer, sizeof buffer, "unexpected byte 0x%02x", u);
  return buffer;
}

// Length of the well-formed UTF-8 sequence at `pos` (lead byte >= 0x80), 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  // These bound the second byte only, and some lead bytes narrow them; later bytes take the full
  // 0x80..0xbf. E0 80 80 is refused because 0x80 is below 0xa0, while E2 82 AC gives 3.
  unsigned char lo = 0x80;
  unsigned char hi = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) lo = 0xa0;  // overlong
    if (lead == 0xed) hi = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) lo = 0x90;  // overlong
    if (lead == 0xf4) hi = 0x8f;  // past U+10FFFF
  } else {
    return 0;
  }
  // Checked before any following byte is read, so a sequence cut off by the end of the text gives
  // 0.
  if (pos + length > text.size()) return 0;
  if (byte(pos + 1) < lo || byte(pos + 1) > hi) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(pos + i) < 0x80 || byte(pos + i) > 0xbf) return 0;
  }
  return length;
}

class Scanner {
 public:
  Scanner(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

  std::optional<JsonSyntaxError> Run() {
    // The OrClose forms of Value and Key hold only right after an opening bracket, where an empty
    // container may close. After a comma the plain forms apply, so a closing bracket there is an
    // error.
    enum class Expect { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose, Done };
    Expect expect = Expect::Value;
    std::vector<char> stack;  // the open brackets
    std::size_t lastComma = 0;
    bool afterComma = false;
    // A closed container is itself a value of the one around it, so this runs after the pop: it
    // must see the outer bracket, or an empty stack once the top-level value is complete.
    const auto afterValue = [&] { expect = stack.empty() ? Expect::Done : Expect::CommaOrClose; };

    while (true) {
      while (pos_ < text_.size() && IsWhiteSpace(text_[pos_])) ++pos_;
      if (pos_ == text_.size()) {
        if (expect == Expect::Done) return std::nullopt;
        // The position is 0 here only for a zero-length text; white space alone reports its end
        // instead.
        if (pos_ == 0) return Fail("empty text", 0);
        return Fail("unexpected end of text", pos_);
      }
      const char c = text_[pos_];
      switch (expect) {
        case Expect::Done:
          return Fail("text after the value", pos_);
        case Expect::Colon:
          if (c != ':') return Fail("expected ':'", pos_);
          ++pos_;
          expect = Expect::Value;
          break;
        case Expect::CommaOrClose:
          if (c == ',') {
            // The comma's place is kept because a trailing comma is reported there and not at the
            // bracket: "[1,]" gives offset 2.
            lastComma = pos_++;
            afterComma = true;
            expect = stack.back() == '[' ? Expect::Value : Expect::Key;
          } else if (c == ']' || c == '}') {
            if ((c == ']') != (stack.back() == '[')) return Fail("mismatched bracket", pos_);
            stack.pop_back();
            ++pos_;
            afterValue();
          } else {
            return Fail(stack.back() == '[' ? "expected ',' or ']'" : "expected ',' or '}'", pos_);
          }
          break;
        case Expect::Key:
        case Expect::KeyOrClose:
          if (c == '}' && expect == Expect::KeyOrClose) {
            stack.pop_back();
            ++pos_;
            afterValue();
          } else if (c == '}' && afterComma) {
            return Fail("trailing comma", lastComma);
          } else if (c == '"') {
            if (auto error = ScanString()) return error;
            expect = Expect::Colon;
          } else {
            return Fail("expected a member name", pos_);
          }
          // Cleared once a name is read, so that in {"a":1,"b":} the missing value is not taken
          // for a trailing comma.
          afterComma = false;
          break;
        case Expect::Value:
        case Expect::ValueOrClose:
          if (c == ']' && expect == Expect::ValueOrClose) {
            stack.pop_back();
            ++pos_;
            afterValue();
            break;
          }
          if ((c == ']' || c == '}') && afterComma) return Fail("trailing comma", lastComma);
          afterComma = false;
          if (c == '[' || c == '{') {
            // Tested before the push, so at most maxDepth_ brackets are open: a limit of 1 accepts
            // "[]" and refuses "[[]]" at offset 1.
            if (stack.size() >= maxDepth_) return Fail("too deeply nested", pos_);
            stack.push_back(c);
            ++pos_;
            expect = c == '[' ? Expect::ValueOrClose : Expect::KeyOrClose;
          } else {
            if (auto error = ScanScalar(c)) return error;
            afterValue();
          }
          break;
      }
    }
  }

 private:
  std::optional<JsonSyntaxError> Fail(std::string what, std::size_t offset) {
    return JsonSyntaxError{std::move(what), offset};
  }

  std::optional<JsonSyntaxError> ScanScalar(char c) {
    if (c == '"') return ScanString();
    if (c == '-' || IsDigit(c)) return ScanNumber();
    // What follows the literal is not looked at here: "truex" passes as true, and Run then fails
    // on the x.
    for (const std::string_view literal : {"true", "false", "null"}) {
      if (c == literal[0]) {
        if (text_.substr(pos_, literal.size()) != literal) return Fail("invalid literal", pos_);
        pos_ += literal.size();
        return std::nullopt;
      }
    }
    return Fail(DescribeUnexpected(c), pos_);
  }

  std::optional<JsonSyntaxError> ScanString() {
    const std::size_t start = pos_++;
    while (true) {
      // Reported at the opening quote, since a missing closing quote lets the string swallow all
      // that follows.
      if (pos_ >= text_.size()) return Fail("unclosed string", start);
      const char c = text_[pos_];
      const auto u = static_cast<unsigned char>(c);
      if (c == '"') {
        ++pos_;
        return std::nullopt;
      }
      if (c == '\\') {
        if (auto error = ScanEscape()) return error;
      } else if (u < 0x20) {
        return Fail("control character in string", pos_);
      } else if (u >= 0x80) {
        const std::size_t length = Utf8SequenceLength(text_, pos_);
        if (length == 0) return Fail("invalid UTF-8", pos_);
        pos_ += length;
      } else {
        ++pos_;
      }
    }
  }

  std::optional<JsonSyntaxError> ScanEscape() {
    const std::size_t start = pos_;
    if (pos_ + 1 >= text_.size()) return Fail("unclosed string", start);
    const char c = text_[pos_ + 1];
    if (c != 'u') {
      if (std::string_view("\"\\/bfnrt").find(c) == std::string_view::npos) {
        return Fail("invalid escape", start);
      }
      pos_ += 2;
      return std::nullopt;
    }
    // Reads a backslash, a u and four hex digits at the given place, or gives nothing. The length
    // test comes first, so the reads after it stay inside the text.
    const auto readHex = [&](std::size_t at) -> std::optional<unsigned> {
      if (at + 6 > text_.size() || text_[at] != '\\' || text_[at + 1] != 'u') return std::nullopt;
      for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!IsHex(text_[i])) return std::nullopt;
      }
      return HexValue(text_.substr(at + 2, 4));
    };
    const std::optional<unsigned> unit = readHex(pos_);
    if (!unit) return Fail("invalid \\u escape", start);
    pos_ += 6;
    if (*unit >= 0xdc00 && *unit <= 0xdfff) return Fail("invalid \\u escape", start);
    if (*unit >= 0xd800 && *unit <= 0xdbff) {
      const std::optional<unsigned> low = readHex(pos_);
      if (!low || *low < 0xdc00 || *low > 0xdfff) return Fail("invalid \\u escape", start);
      pos_ += 6;
    }
    return std::nullopt;
  }

  std::optional<JsonSyntaxError> ScanNumber() {
    const std::size_t start = pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      return pos_ - from;
    };
    if (text_[pos_] == '-') ++pos_;
    // A leading 0 is taken alone; digits() would swallow all of "012" and leave nothing for the
    // check further down to catch.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return Fail("invalid number", start);
    }
    bool integer = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      integer = false;
      if (digits() == 0) return Fail("invalid number", start);
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      integer = false;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return Fail("invalid number", start);
    }
    // A digit right after a leading zero ("012") is not JSON either.
    if (pos_ < text_.size() && IsDigit(text_[pos_])) return Fail("invalid number", start);
    const std::string_view number = text_.substr(start, pos_ - start);
    if (integer) {
      // Whole numbers are kept exactly, so they must fit 64 bits.
      bool fits = false;
      // Negative numbers are held to the signed range, down to -9223372036854775808, the others to
      // the unsigned one, up to 18446744073709551615.
      if (number[0] == '-') {
        long long value = 0;
        fits =
            std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc();
      } else {
        unsigned long long value = 0;
        fits =
            std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc();
      }
      if (!fits) return Fail("number out of range", start);
    } else {
      double value = 0;
      const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
      // from_chars gives the same error for too large and too small, so Overflows tells them
      // apart: 1e400 fails, 1e-400 passes.
      if (result.ec == std::errc::result_out_of_range && Overflows(number)) {
        return Fail("number out of range", start);
      }
    }
    return std::nullopt;
  }

  // Out of range is an error only for overflow; values too small for a double read as zero.
  // The decimal magnitude decides: digits before the point (or minus the zeros after it) plus
  // the exponent.
  static bool Overflows(std::string_view number) {
    if (number[0] == '-') number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
      std::string_view exponentText = number.substr(e + 1);
      if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
      const auto result =
          std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
      // ScanNumber has already checked the digits, so the failure left is an exponent too long for
      // 64 bits, and its sign alone then decides.
      if (result.ec != std::errc()) return exponentText[0] != '-';
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    long long magnitude = 0;
    // 1e400 has magnitude 1, and 400 > -1 means overflow. 0.001e-400 has magnitude -2, and -400 >
    // 2 is false, so it reads as zero.
    if (firstNonZero != std::string_view::npos) {
      magnitude = static_cast<long long>(whole.size() - firstNonZero);
    } else if (point != std::string_view::npos) {
      const std::string_view fraction = mantissa.substr(point + 1);
      const std::size_t zeros = fraction.find_first_not_of('0');
      if (zeros == std::string_view::npos) return false;  // zero
      magnitude = -static_cast<long long>(zeros);
    } else {
      return false;  // zero
    }
    // magnitude is bounded by the text's length, so this never overflows, whatever the exponent.
    return exponent > -magnitude;
  }

  // A view, not a copy: the text has to outlive the scanner.
  std::string_view text_;
  std::size_t maxDepth_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<JsonSyntaxError> LocateJsonError(std::string_view text, std::size_t maxDepth) {
  // The position is not reset after a run, so each call makes a new scanner that starts at offset
  // 0.
  return Scanner(text, maxDepth).Run();
}

}  // namespace quorrel::json_detail
