#pragma once
// The readable name of a type ("GameManager"), without namespaces, for log texts.

#include <string_view>

namespace quorrel {

template <typename T>
constexpr std::string_view TypeName() {
  std::string_view name = __PRETTY_FUNCTION__;  // "... [with T = quorrel::GameManager; ...]"
  const auto start = name.find("T = ") + 4;
  auto end = name.find_first_of(";]", start);
  name = name.substr(start, end - start);
  const auto template_start = name.find('<');
  const auto last_colon = name.substr(0, template_start).rfind("::");
  if (last_colon != std::string_view::npos) name.remove_prefix(last_colon + 2);
  return name;
}

}  // namespace quorrel
