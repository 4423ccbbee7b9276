#include "platform/format.h"

#include <charconv>
#include <system_error>

namespace quorrel {
namespace {

template <typename T>
std::string ShortestTextOf(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (result.ec != std::errc()) return "0";  // cannot happen: 64 bytes hold any float or double
  return std::string(buffer, result.ptr);
}

template <typename T>
std::string JsonNumberTextOf(T value) {
  if (value == 0) return "0";  // also -0
  // 2^63: from here on the plain form is a whole number of 19 digits or more that a reader keeps
  // as a 64-bit integer and refuses (or keeps as unsigned only up to 2^64).
  constexpr T kPlainLimit = static_cast<T>(9223372036854775808.0);
  const bool plain = value < kPlainLimit && value > -kPlainLimit;
  char buffer[400];  // the longest plain double below 2^63 is the smallest denormal: ~330 bytes
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    plain ? std::chars_format::fixed : std::chars_format::scientific);
  if (result.ec != std::errc()) return "0";  // cannot happen for a finite value
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string JsonNumberText(float value) {
  // Readers parse a number as a double and round that to float. For a very few floats the
  // shortest float digits round to a double that lies on the midpoint between two floats
  // (7.038531e-26 is one), and the second rounding picks the neighbour. The double's own
  // digits name the float exactly, so those are written instead.
  std::string text = JsonNumberTextOf(value);
  double read = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), read);
  if (parsed.ec != std::errc() || static_cast<float>(read) != value)
    text = JsonNumberTextOf(double{value});
  return text;
}
std::string JsonNumberText(double value) {
  return JsonNumberTextOf(value);
}

std::string ShortestText(float value) {
  return ShortestTextOf(value);
}
std::string ShortestText(double value) {
  return ShortestTextOf(value);
}

std::string FormatArgs(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  const std::size_t n = pattern.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = pattern[i];
    if (c == '{' && i + 1 < n && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
    } else if (c == '}' && i + 1 < n && pattern[i + 1] == '}') {
      out += '}';
      i += 2;
    } else if (c == '{') {
      // "{digits}" with an argument for the index; anything else stays as written.
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool overflow = false;
      while (j < n && pattern[j] >= '0' && pattern[j] <= '9') {
        if (index > 1'000'000)
          overflow = true;
        else
          index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
        ++j;
      }
      if (j > i + 1 && j < n && pattern[j] == '}' && !overflow && index < args.size()) {
        out += *(args.begin() + index);
        i = j + 1;
      } else {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace quorrel
