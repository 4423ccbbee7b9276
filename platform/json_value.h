#pragma once
// Values the sections of the save file, the preferences and the level writer are built from, and
// the one JSON text writer over them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorrel {

class JsonValue;

// A map that keeps insertion order; Add refuses a key that is already present.
class JsonMap {
 public:
  using Entry = std::pair<std::string, JsonValue>;
  JsonMap() = default;
  JsonMap(std::initializer_list<Entry> entries);

  bool Add(std::string key, JsonValue value);  // false (and nothing added) for a duplicate key
  void Set(std::string key, JsonValue value);  // adds or replaces
  const JsonValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Defined below JsonValue: the entries need it complete (every compiler, not only some).
  std::size_t size() const;
  bool empty() const;
  std::vector<Entry>::const_iterator begin() const;
  std::vector<Entry>::const_iterator end() const;

 private:
  std::vector<Entry> entries_;
};

using JsonList = std::vector<JsonValue>;

class JsonValue {
 public:
  using Storage = std::variant<JsonMap, JsonList, std::string, char, bool, std::int64_t,
                               std::uint64_t, float, double>;

  JsonValue() : v_(JsonMap{}) {}
  JsonValue(JsonMap m) : v_(std::move(m)) {}
  JsonValue(JsonList l) : v_(std::move(l)) {}
  JsonValue(std::string s) : v_(std::move(s)) {}
  JsonValue(std::string_view s) : v_(std::string(s)) {}
  JsonValue(const char* s) : v_(std::string(s)) {}
  JsonValue(char c) : v_(c) {}
  JsonValue(bool b) : v_(b) {}
  JsonValue(int i) : v_(std::int64_t{i}) {}
  JsonValue(long i) : v_(std::int64_t{i}) {}
  JsonValue(long long i) : v_(static_cast<std::int64_t>(i)) {}
  JsonValue(unsigned u) : v_(std::uint64_t{u}) {}
  JsonValue(unsigned long u) : v_(std::uint64_t{u}) {}
  JsonValue(unsigned long long u) : v_(static_cast<std::uint64_t>(u)) {}
  JsonValue(float f) : v_(f) {}
  JsonValue(double d) : v_(d) {}

  const Storage& storage() const { return v_; }
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&v_);
  }

 private:
  Storage v_;
};

inline std::size_t JsonMap::size() const {
  return entries_.size();
}
inline bool JsonMap::empty() const {
  return entries_.empty();
}
inline std::vector<JsonMap::Entry>::const_iterator JsonMap::begin() const {
  return entries_.begin();
}
inline std::vector<JsonMap::Entry>::const_iterator JsonMap::end() const {
  return entries_.end();
}

// The JSON text of `data`: maps as objects in their own order, lists as arrays, strings and
// characters quoted, booleans as true/false, numbers as DecimalText writes them. Quote, backslash
// and control characters inside strings and keys are escaped the JSON way; every other character is
// written as it is. With addQuoteEscapes each quote that delimits a string is written as \" so the
// result can be embedded in a JSON string.
std::string ConvertToJsonString(const JsonValue& data, bool addQuoteEscapes = false);

// Appends `text` with the writer's escapes (quote, backslash, control characters), unquoted.
void AppendJsonEscaped(std::string& out, std::string_view text);

// Text of a number as the writer emits it: the one number formatter of the JSON texts the game
// writes (saves, preferences, level files). It is JsonNumberText (plain decimal, the exponent
// form only from 2^63 on, always reading back as the same value); non-finite values write 0.
std::string DecimalText(double value);
std::string DecimalText(float value);

// Current time in milliseconds since 1970-01-01 00:00 UTC.
double NowMilliseconds();

}  // namespace quorrel
