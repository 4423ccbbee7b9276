#pragma once
// "{0}"-style text formatting with positional arguments, and number texts that never depend on
// the machine's regional settings.

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quorrel {

// Shortest text that reads back as the same value ("0.1", "3", "1e+30"); always a period.
std::string ShortestText(float value);
std::string ShortestText(double value);

// The number text every writer of files uses (saves, preferences, level files, manifests): the
// shortest plain decimal (no exponent) that reads back as the same value, except that magnitudes
// of 2^63 and more take the shortest exponent form, since a reader keeps digits without a point as
// a 64-bit whole number. -0 is written as 0. Non-finite values have no JSON form; each writer
// decides what stands for them.
std::string JsonNumberText(float value);
std::string JsonNumberText(double value);

template <typename T>
std::string ToText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);  // the character, not its code
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return ShortestText(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    return value.ToString();
  }
}

// Replaces "{N}" by the N-th argument's text; "{{" and "}}" give braces; an index without an
// argument stays as written.
std::string FormatArgs(std::string_view pattern, std::initializer_list<std::string_view> args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(pattern, {});
  } else {
    const std::string texts[] = {ToText(args)...};
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return FormatArgs(pattern, {std::string_view(texts[I])...});
    }(std::index_sequence_for<Args...>{});
  }
}

}  // namespace quorrel
