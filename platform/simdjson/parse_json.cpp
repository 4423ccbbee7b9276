// ParseJson over simdjson's DOM parser, converted into our own node tree. Only the error-code
// API is used, so no exception leaves this file.
#include <simdjson.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/simdjson/json_error_locator.h"

namespace quorrel {
namespace {

// Deep enough for any file the game writes; shallow enough that the conversion's recursion
// (one frame per level) stays far from the stack's end, even on worker threads.
constexpr std::size_t kMaxDepth = 256;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

JsonNode Convert(simdjson::dom::element element) {
  switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
      simdjson::dom::array array;
      if (element.get_array().get(array)) return {};
      JsonNode::ElementList elements;
      elements.reserve(array.size());
      for (simdjson::dom::element child : array) elements.push_back(Convert(child));
      return JsonNode::FromElements(std::move(elements));
    }
    case simdjson::dom::element_type::OBJECT: {
      simdjson::dom::object object;
      if (element.get_object().get(object)) return {};
      JsonNode::MemberList members;
      members.reserve(object.size());
      for (simdjson::dom::key_value_pair field : object) {
        members.emplace_back(std::string(field.key), Convert(field.value));
      }
      return JsonNode::FromMembers(std::move(members));
    }
    case simdjson::dom::element_type::INT64: {
      std::int64_t value = 0;
      if (element.get_int64().get(value)) return {};
      return JsonNode::MakeInt(value);
    }
    case simdjson::dom::element_type::UINT64: {
      std::uint64_t value = 0;
      if (element.get_uint64().get(value)) return {};
      return JsonNode::MakeUInt(value);
    }
    case simdjson::dom::element_type::DOUBLE: {
      double value = 0;
      if (element.get_double().get(value)) return {};
      return JsonNode::MakeDouble(value);
    }
    case simdjson::dom::element_type::STRING: {
      std::string_view value;
      if (element.get_string().get(value)) return {};
      return JsonNode::MakeString(std::string(value));
    }
    case simdjson::dom::element_type::BOOL: {
      bool value = false;
      if (element.get_bool().get(value)) return {};
      return JsonNode::MakeBool(value);
    }
    case simdjson::dom::element_type::NULL_VALUE:
      return JsonNode::MakeNull();
  }
  return {};
}

Error Failure(const std::string& what, std::size_t offset) {
  return Error{what + " at byte " + std::to_string(offset)};
}

Error DescribeFailure(std::string_view text, std::size_t skipped, simdjson::error_code code) {
  if (auto located = json_detail::LocateJsonError(text, kMaxDepth)) {
    return Failure(located->what, located->offset + skipped);
  }
  // The strict scanner found nothing wrong: name the parser's complaint without a place.
  return Error{code == simdjson::DEPTH_ERROR ? std::string("too deeply nested")
                                             : std::string(simdjson::error_message(code))};
}

// Texts up to this size reuse their thread's parser; bigger ones get a parser of their own, so a
// single huge file does not pin its buffers for the rest of the thread's life.
constexpr std::size_t kReusedParserLimit = std::size_t{4} << 20;

bool Prepare(simdjson::dom::parser& parser, std::size_t size) {
  return parser.allocate(std::max(size, simdjson::dom::MINIMAL_DOCUMENT_CAPACITY), kMaxDepth) ==
         simdjson::SUCCESS;
}

simdjson::dom::parser* ThreadParser() {
  thread_local simdjson::dom::parser parser;
  thread_local bool ready = false;
  if (!ready) {
    if (!Prepare(parser, 0)) return nullptr;
    ready = true;
  }
  return &parser;
}

// The parser reads a little past the text's end, so the text is copied into a padded buffer;
// reused by the thread (up to the reused parser's limit), so that parsing one document after
// another does not map, fault in and unmap a fresh copy each time.
std::string_view PaddedCopy(std::string_view text, std::vector<char>& own) {
  thread_local std::vector<char> reused;
  std::vector<char>& buffer = text.size() <= kReusedParserLimit ? reused : own;
  const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
  if (buffer.size() < needed) buffer.resize(needed);
  std::copy(text.begin(), text.end(), buffer.begin());
  std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(text.size()), simdjson::SIMDJSON_PADDING,
              '\0');
  return {buffer.data(), text.size()};
}

Result<JsonNode> Parse(simdjson::dom::parser& parser, std::string_view text, std::size_t skipped) {
  std::vector<char> own;
  const std::string_view padded = PaddedCopy(text, own);
  simdjson::dom::element root;
  const simdjson::error_code code = parser.parse(padded.data(), padded.size(), false).get(root);
  if (code != simdjson::SUCCESS) return DescribeFailure(text, skipped, code);
  return Convert(root);
}

namespace ondemand = simdjson::ondemand;

// Builds the value the way Convert does, except that the members `keep` does not name are passed
// over by the iterator without being built. False when the iterator reports an error.
bool ConvertKept(ondemand::value value, const JsonKeep* keep, JsonNode& out) {
  ondemand::json_type type;
  if (value.type().get(type)) return false;
  switch (type) {
    case ondemand::json_type::array: {
      ondemand::array array;
      if (value.get_array().get(array)) return false;
      JsonNode::ElementList elements;
      for (auto element : array) {
        ondemand::value child;
        if (std::move(element).get(child)) return false;
        elements.emplace_back();
        if (!ConvertKept(child, keep, elements.back())) return false;
      }
      out = JsonNode::FromElements(std::move(elements));
      return true;
    }
    case ondemand::json_type::object: {
      ondemand::object object;
      if (value.get_object().get(object)) return false;
      JsonNode::MemberList members;
      for (auto member : object) {
        ondemand::field field;
        std::string_view key;
        if (std::move(member).get(field) || field.unescaped_key().get(key)) return false;
        members.emplace_back(std::string(key), JsonNode());
        if (keep == nullptr) {
          if (!ConvertKept(field.value(), nullptr, members.back().second)) return false;
          continue;
        }
        const auto kept = std::find_if(keep->members.begin(), keep->members.end(),
                                       [key](const JsonKeep::Member& m) { return m.name == key; });
        if (kept != keep->members.end() &&
            !ConvertKept(field.value(), kept->keep, members.back().second))
          return false;
      }
      out = JsonNode::FromMembers(std::move(members));
      return true;
    }
    case ondemand::json_type::number: {
      ondemand::number number;
      if (value.get_number().get(number)) return false;
      switch (number.get_number_type()) {
        case ondemand::number_type::signed_integer:
          out = JsonNode::MakeInt(number.get_int64());
          return true;
        case ondemand::number_type::unsigned_integer:
          out = JsonNode::MakeUInt(number.get_uint64());
          return true;
        case ondemand::number_type::floating_point_number:
          out = JsonNode::MakeDouble(number.get_double());
          return true;
      }
      return false;
    }
    case ondemand::json_type::string: {
      std::string_view text;
      if (value.get_string().get(text)) return false;
      out = JsonNode::MakeString(std::string(text));
      return true;
    }
    case ondemand::json_type::boolean: {
      bool flag = false;
      if (value.get_bool().get(flag)) return false;
      out = JsonNode::MakeBool(flag);
      return true;
    }
    case ondemand::json_type::null:
      out = JsonNode::MakeNull();
      return true;
  }
  return false;
}

}  // namespace

Result<JsonNode> ParseJson(std::string_view text, const JsonKeep& keep) {
  // The on-demand iterator checks only what it reads; the strict scanner checks the rest first,
  // without building anything, so a fault anywhere is reported as ParseJson reports it.
  std::size_t skipped = 0;
  std::string_view body = text;
  if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") {
    body.remove_prefix(3);
    skipped = 3;
  }
  const auto first = std::find_if_not(body.begin(), body.end(), IsWhiteSpace);
  if (first == body.end() || (*first != '{' && *first != '[')) return ParseJson(text);
  if (auto located = json_detail::LocateJsonError(body, kMaxDepth))
    return Failure(located->what, located->offset + skipped);
  std::vector<char> own;
  const std::string_view padded = PaddedCopy(body, own);
  ondemand::parser parser(std::max(body.size(), std::size_t{1}));
  ondemand::document document;
  ondemand::value root;
  JsonNode kept;
  if (parser
          .iterate(simdjson::padded_string_view(padded.data(), padded.size(),
                                                padded.size() + simdjson::SIMDJSON_PADDING))
          .get(document) ||
      document.get_value().get(root) || !ConvertKept(root, &keep, kept)) {
    return ParseJson(text);  // cannot happen for a text the scanner passed; say what ParseJson says
  }
  return kept;
}

Result<JsonNode> ParseJson(std::string_view text) {
  // A UTF-8 byte-order mark is not part of the document; offsets still count it.
  std::size_t skipped = 0;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
    skipped = 3;
  }
  bool blank = true;
  for (const char c : text) {
    if (!IsWhiteSpace(c)) {
      blank = false;
      break;
    }
  }
  if (blank) return Error{"empty text"};

  if (text.size() > kReusedParserLimit) {
    simdjson::dom::parser own;
    if (Prepare(own, text.size())) return Parse(own, text, skipped);
  } else if (simdjson::dom::parser* parser = ThreadParser()) {
    return Parse(*parser, text, skipped);
  }
  return Error{"out of memory"};
}

}  // namespace quorrel
