#include "tools/json_text_edit.h"

#include <cctype>

#include "platform/json.h"
#include "platform/json_value.h"

namespace quorrel::tools {
namespace {

// A walk over text already known to be valid JSON: it only needs to find where values begin and
// end, so it skips strings by their quotes and escapes and counts brackets.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  char Peek() {
    SkipSpace();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  std::size_t at() const { return at_; }
  void Step() { ++at_; }

  std::string ReadString() {  // at the opening quote; returns the raw (escaped) content
    const std::size_t start = ++at_;
    while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    std::string raw(text_.substr(start, at_ - start));
    ++at_;
    return raw;
  }

  void SkipValue() {
    const char c = Peek();
    if (c == '"') {
      ReadString();
    } else if (c == '{' || c == '[') {
      int depth = 0;
      do {
        const char d = text_[at_];
        if (d == '"') {
          ReadString();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') --depth;
        ++at_;
      } while (depth > 0 && at_ < text_.size());
    } else {
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
             !std::isspace(static_cast<unsigned char>(text_[at_])))
        ++at_;
    }
  }

  // Moves into the value at `step` of the container the cursor stands on.
  bool Enter(const JsonStep& step) {
    const char open = Peek();
    if (open != (step.index ? '[' : '{')) return false;
    Step();
    for (std::size_t i = 0;; ++i) {
      if (Peek() == (step.index ? ']' : '}')) return false;
      if (!step.index) {
        if (Peek() != '"') return false;
        const std::string name = ReadString();
        if (Peek() != ':') return false;
        Step();
        if (name == step.member) return true;  // member names in game.json need no unescaping
      } else if (i == *step.index) {
        Peek();
        return true;
      }
      SkipValue();
      if (Peek() == ',') Step();
    }
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Spaces before the first non-space character of the line holding `position`.
std::size_t IndentOfLine(std::string_view text, std::size_t position) {
  std::size_t start = text.rfind('\n', position);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t indent = 0;
  while (start + indent < text.size() && text[start + indent] == ' ') ++indent;
  return indent;
}

}  // namespace

std::optional<std::string> AppendToJsonArray(
    std::string_view text, const std::vector<JsonStep>& path,
    const std::function<std::string(std::size_t indent)>& element) {
  if (!ParseJson(text).ok()) return std::nullopt;
  Cursor cursor(text);
  for (const JsonStep& step : path)
    if (!cursor.Enter(step)) return std::nullopt;
  if (cursor.Peek() != '[') return std::nullopt;
  const std::size_t open = cursor.at();
  cursor.SkipValue();
  const std::size_t close = cursor.at() - 1;  // the closing bracket
  std::size_t last = close;
  while (last > open && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  const bool empty = last == open + 1;
  const std::size_t indent = empty ? IndentOfLine(text, open) : IndentOfLine(text, close);
  const std::string pad(indent + 2, ' ');
  std::string inserted = empty ? "\n" : ",\n";
  inserted += pad;
  inserted += element(indent + 2);
  if (empty) inserted += "\n" + std::string(indent, ' ');
  std::string out(text.substr(0, last));
  out += inserted;
  out += text.substr(empty ? close : last);
  return out;
}

std::string LaidOutObject(const std::vector<std::pair<std::string, std::string>>& members,
                          std::size_t indent) {
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += std::string(indent + 2, ' ') + JsonString(members[i].first) + ": " + members[i].second;
  }
  out += "\n" + std::string(indent, ' ') + "}";
  return out;
}

std::string JsonString(std::string_view text) {
  return ConvertToJsonString(JsonValue(text));
}

}  // namespace quorrel::tools
