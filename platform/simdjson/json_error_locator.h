#pragma once
// Finds where a JSON text goes wrong. The fast parser only says what kind of error it met, so on
// failure this slower, strict scanner walks the text once more to name the first fault and its
// byte offset. It never recurses, so hostile nesting cannot exhaust the stack.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorrel::json_detail {

struct JsonSyntaxError {
  std::string what;  // e.g. "unclosed string"
  std::size_t offset = 0;
};

// nullopt when the text is a valid JSON document with at most `maxDepth` nested arrays/objects.
std::optional<JsonSyntaxError> LocateJsonError(std::string_view text, std::size_t maxDepth);

}  // namespace quorrel::json_detail
