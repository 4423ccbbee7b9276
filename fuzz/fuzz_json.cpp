// The JSON reader and both writers (the document model's and the one saves and level files are
// written with): whatever the reader accepts, each writer writes as text that reads back to the
// same document.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/json.h"
#include "platform/json_value.h"

namespace {

using quorrel::JsonList;
using quorrel::JsonMap;
using quorrel::JsonNode;
using quorrel::JsonValue;

// The document as the save writer's values; none when it holds what that writer has no form for
// (null, a key twice).
std::optional<JsonValue> AsValue(const JsonNode& node) {
  switch (node.type()) {
    case JsonNode::Type::Bool:
      return JsonValue(node.AsBool());
    case JsonNode::Type::Number: {
      if (!node.IsInteger()) return JsonValue(node.AsDouble());
      const std::string digits = node.AsText();
      if (digits.front() == '-') return JsonValue(static_cast<long long>(node.AsLong()));
      unsigned long long value = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
      return JsonValue(value);
    }
    case JsonNode::Type::String:
      return JsonValue(node.AsText());
    case JsonNode::Type::Array: {
      JsonList list;
      for (const JsonNode& element : node.Elements()) {
        std::optional<JsonValue> value = AsValue(element);
        if (!value) return std::nullopt;
        list.push_back(std::move(*value));
      }
      return JsonValue(std::move(list));
    }
    case JsonNode::Type::Object: {
      JsonMap map;
      for (const auto& [key, member] : node.Members()) {
        std::optional<JsonValue> value = AsValue(member);
        if (!value || !map.Add(key, std::move(*value))) return std::nullopt;
      }
      return JsonValue(std::move(map));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const Result<JsonNode> parsed = ParseJson(fuzz::Text(data, size));
  if (!parsed.ok()) {
    if (parsed.error().empty()) fuzz::Broken("a refused text has no error");
    return 0;
  }
  if (parsed.value().IsAbsent()) fuzz::Broken("an accepted text has no document");
  const std::string written = parsed.value().ToJson();
  const Result<JsonNode> again = ParseJson(written);
  if (!again.ok()) fuzz::Broken("the document writer wrote what the reader refuses");
  if (again.value().ToJson() != written) fuzz::Broken("a document reads back changed");

  if (const std::optional<JsonValue> value = AsValue(parsed.value())) {
    const Result<JsonNode> saved = ParseJson(ConvertToJsonString(*value));
    if (!saved.ok()) fuzz::Broken("the save writer wrote what the reader refuses");
    if (saved.value().ToJson() != written)
      fuzz::Broken("a value written by the save writer reads back changed");
  }
  return 0;
}
