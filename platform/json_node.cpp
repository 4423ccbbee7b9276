#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/format.h"
#include "platform/json.h"
#include "platform/json_value.h"

namespace quorrel {
namespace {

const JsonNode& AbsentNode() {
  static const JsonNode* absent = new JsonNode();
  return *absent;
}

const std::vector<JsonNode>& NoElements() {
  static const auto* none = new std::vector<JsonNode>();
  return *none;
}

const std::vector<JsonNode::Member>& NoMembers() {
  static const auto* none = new std::vector<JsonNode::Member>();
  return *none;
}

// Truncates toward zero and clamps to [lo, hi]; NaN gives 0.
template <typename Int>
Int ClampDouble(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // The maximum of int64 is not a double; 2^63 is the first value past it.
  constexpr double past = -lo;
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= past) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// Strings go through the one JSON text writer's escaping.
void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  AppendJsonEscaped(out, text);
  out += '"';
}

}  // namespace

JsonNode JsonNode::MakeNull() {
  JsonNode node;
  node.type_ = Type::Null;
  return node;
}

JsonNode JsonNode::MakeBool(bool value) {
  JsonNode node;
  node.type_ = Type::Bool;
  node.bool_ = value;
  return node;
}

JsonNode JsonNode::MakeInt(std::int64_t value) {
  JsonNode node;
  node.type_ = Type::Number;
  node.numberKind_ = NumberKind::Int;
  node.int_ = value;
  return node;
}

JsonNode JsonNode::MakeUInt(std::uint64_t value) {
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return MakeInt(static_cast<std::int64_t>(value));
  }
  JsonNode node;
  node.type_ = Type::Number;
  node.numberKind_ = NumberKind::UInt;
  node.uint_ = value;
  return node;
}

JsonNode JsonNode::MakeDouble(double value) {
  JsonNode node;
  node.type_ = Type::Number;
  node.numberKind_ = NumberKind::Double;
  node.double_ = value;
  return node;
}

JsonNode JsonNode::MakeString(std::string value) {
  JsonNode node;
  node.type_ = Type::String;
  node.string_ = std::move(value);
  return node;
}

JsonNode JsonNode::MakeArray(std::vector<JsonNode> elements) {
  JsonNode node;
  node.type_ = Type::Array;
  node.elements_ = std::move(elements);
  return node;
}

JsonNode JsonNode::MakeObject(std::vector<Member> members) {
  JsonNode node;
  node.type_ = Type::Object;
  node.members_ = std::move(members);
  return node;
}

const JsonNode& JsonNode::operator[](std::string_view key) const {
  if (type_ == Type::Object) {
    for (const Member& member : members_) {
      if (member.first == key) return member.second;
    }
  }
  return AbsentNode();
}

const JsonNode& JsonNode::operator[](std::size_t index) const {
  if (type_ == Type::Array && index < elements_.size()) return elements_[index];
  return AbsentNode();
}

bool JsonNode::HasMember(std::string_view key) const {
  return !(*this)[key].IsAbsent();
}

std::size_t JsonNode::Count() const {
  if (type_ == Type::Array) return elements_.size();
  if (type_ == Type::Object) return members_.size();
  return 0;
}

const std::vector<JsonNode>& JsonNode::Elements() const {
  return type_ == Type::Array ? elements_ : NoElements();
}

const std::vector<JsonNode::Member>& JsonNode::Members() const {
  return type_ == Type::Object ? members_ : NoMembers();
}

std::string JsonNode::AsText() const {
  switch (type_) {
    case Type::String:
      return string_;
    case Type::Bool:
      return bool_ ? "true" : "false";
    case Type::Number:
      switch (numberKind_) {
        case NumberKind::Int:
          return std::to_string(int_);
        case NumberKind::UInt:
          return std::to_string(uint_);
        case NumberKind::Double:
          // Whole values such as millisecond timestamps read back as plain digits, never as
          // "1.608060745093e+12".
          if (std::isfinite(double_) && double_ == std::trunc(double_) &&
              std::fabs(double_) < 1e15) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", double_);
            return buffer;
          }
          return ShortestText(double_);
      }
      return {};
    default:
      return {};
  }
}

std::int64_t JsonNode::AsLong() const {
  if (type_ != Type::Number) return 0;
  switch (numberKind_) {
    case NumberKind::Int:
      return int_;
    case NumberKind::UInt:
      return uint_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(uint_);
    case NumberKind::Double:
      return ClampDouble<std::int64_t>(double_);
  }
  return 0;
}

std::int32_t JsonNode::AsInt() const {
  if (type_ != Type::Number) return 0;
  if (numberKind_ == NumberKind::Double) return ClampDouble<std::int32_t>(double_);
  const std::int64_t value = AsLong();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

double JsonNode::AsDouble() const {
  if (type_ != Type::Number) return 0;
  switch (numberKind_) {
    case NumberKind::Int:
      return static_cast<double>(int_);
    case NumberKind::UInt:
      return static_cast<double>(uint_);
    case NumberKind::Double:
      return double_;
  }
  return 0;
}

float JsonNode::AsFloat() const {
  return static_cast<float>(AsDouble());
}

bool JsonNode::AsBool() const {
  return type_ == Type::Bool && bool_;
}

namespace {

void AppendJson(std::string& out, const JsonNode& node);

void AppendNumber(std::string& out, const JsonNode& node) {
  if (node.IsInteger()) {
    out += node.AsText();
    return;
  }
  const double value = node.AsDouble();
  // JSON has no NaN or infinity; null is what other writers emit for them.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  out += DecimalText(value);  // the one number formatter of the JSON text writer
}

void AppendJson(std::string& out, const JsonNode& node) {
  switch (node.type()) {
    case JsonNode::Type::Absent:
      return;
    case JsonNode::Type::Null:
      out += "null";
      return;
    case JsonNode::Type::Bool:
      out += node.AsBool() ? "true" : "false";
      return;
    case JsonNode::Type::Number:
      AppendNumber(out, node);
      return;
    case JsonNode::Type::String:
      AppendEscaped(out, node.AsText());
      return;
    case JsonNode::Type::Array: {
      out += '[';
      bool first = true;
      for (const JsonNode& element : node.Elements()) {
        if (!first) out += ',';
        first = false;
        // An absent element keeps its place so the indexes of the others do not shift.
        if (element.IsAbsent())
          out += "null";
        else
          AppendJson(out, element);
      }
      out += ']';
      return;
    }
    case JsonNode::Type::Object: {
      out += '{';
      bool first = true;
      for (const JsonNode::Member& member : node.Members()) {
        if (member.second.IsAbsent()) continue;
        if (!first) out += ',';
        first = false;
        AppendEscaped(out, member.first);
        out += ':';
        AppendJson(out, member.second);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string JsonNode::ToJson() const {
  std::string out;
  AppendJson(out, *this);
  return out;
}

}  // namespace quorrel
