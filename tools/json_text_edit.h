#pragma once
// Adding an element to an array inside a hand-written JSON text (content/game.json) without
// rewriting the rest: the designers' layout, spacing and member order stay as they wrote them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel::tools {

// One step of a path into the document: a member name, or an array index.
struct JsonStep {
  std::string member;  // used when index is none
  std::optional<std::size_t> index;
};

// The text with an element appended to the array at `path`; none when the text is not valid JSON
// or the path does not lead to an array. `element` makes the element's JSON text given the
// indentation its first line stands at (the array's closing bracket's plus two spaces), so that
// its later lines can line up with it.
std::optional<std::string> AppendToJsonArray(
    std::string_view text, const std::vector<JsonStep>& path,
    const std::function<std::string(std::size_t indent)>& element);

// `members` (name, JSON value text) as an object laid out one member a line, each line after the
// first indented by `indent` spaces plus two (the closing brace by `indent`).
std::string LaidOutObject(const std::vector<std::pair<std::string, std::string>>& members,
                          std::size_t indent);

// The JSON text of a string.
std::string JsonString(std::string_view text);

}  // namespace quorrel::tools
