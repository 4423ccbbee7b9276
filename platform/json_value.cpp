/*
 * Keeps JSON maps in insertion order and turns value trees into compact JSON text. Map operations
 * search the entries one by one and compare keys exactly. The writer visits each value, picks the
 * overload for its stored type and recurses through maps and lists, appending to one string. The
 * escaping and number formatting are also exposed as functions of their own, so that other writers
 * produce the same text.
 */
#include "platform/json_value.h"

#include <chrono>
#include <cmath>

#include "platform/format.h"

namespace quorrel {

// Entries go through Add(), so when a key is repeated in the list the first value stays and later
// ones are dropped.
JsonMap::JsonMap(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) Add(e.first, e.second);
}

bool JsonMap::Add(std::string key, JsonValue value) {
  if (Contains(key)) return false;
  entries_.emplace_back(std::move(key), std::move(value));
  return true;
}

// An existing key keeps its position and only its value changes; a new key goes to the end.
void JsonMap::Set(std::string key, JsonValue value) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

// The result points at the map's own value, not a copy; null means the key is not there.
const JsonValue* JsonMap::Find(std::string_view key) const {
  for (const auto& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

namespace {

template <typename F>
std::string FixedText(F value) {
  if (!std::isfinite(value)) return "0";  // JSON has no NaN or infinity
  return JsonNumberText(value);
}

}  // namespace

void AppendJsonEscaped(std::string& out, std::string_view text) {
  for (char ch : text) {
    // Unsigned, so that bytes of 0x80 and above are not taken for negative control codes; UTF-8
    // sequences pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
}

namespace {

struct Writer {
  std::string& out;
  std::string_view quote;

  void String(std::string_view text) {
    out += quote;
    AppendJsonEscaped(out, text);
    out += quote;
  }

  void Value(const JsonValue& value) {
    std::visit([this](const auto& v) { Write(v); }, value.storage());
  }

  void Write(const JsonMap& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
      if (!first) out += ',';
      first = false;
      String(key);
      out += ':';
      Value(value);
    }
    out += '}';
  }
  void Write(const JsonList& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ',';
      Value(list[i]);
    }
    out += ']';
  }
  void Write(const std::string& s) { String(s); }
  // A char is written as a one-character string, not as its numeric code.
  void Write(char c) { String(std::string_view(&c, 1)); }
  void Write(bool b) { out += b ? "true" : "false"; }
  void Write(std::int64_t i) { out += std::to_string(i); }
  void Write(std::uint64_t u) { out += std::to_string(u); }
  void Write(float f) { out += FixedText(f); }
  void Write(double d) { out += FixedText(d); }
};

}  // namespace

std::string ConvertToJsonString(const JsonValue& data, bool addQuoteEscapes) {
  std::string out;
  // With `addQuoteEscapes` the quotes around keys and strings get a backslash, so {"a":1} comes
  // out as {\"a\":1}.
  Writer{out, addQuoteEscapes ? "\\\"" : "\""}.Value(data);
  return out;
}

std::string DecimalText(double value) {
  return FixedText(value);
}
// The float overload matters: 0.1f gives "0.1" here, but widened to double first it would give
// 0.10000000149011612.
std::string DecimalText(float value) {
  return FixedText(value);
}

// Wall-clock time since the Unix epoch, with a fractional part. It can jump when the system clock
// is adjusted, so differences between two calls may even be negative.
double NowMilliseconds() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quorrel
