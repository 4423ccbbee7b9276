/*
 * Builds JSON nodes, reads them leniently and writes them back as compact text. The factories set
 * a type tag together with the matching slot, and the readers test that tag before they touch the
 * slot, so a node of the wrong type yields a default instead of an exception. Lookups that find
 * nothing return references to shared empty objects, which lets calls be chained without checks.
 * Writing walks the tree recursively and appends to one string.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/format.h"
#include "platform/json.h"
#include "platform/json_value.h"

namespace quorrel {
namespace {

// Allocated once and never deleted, so references handed out stay valid even while other static
// objects are being destroyed at exit. It is shared between callers, hence const.
const JsonNode& AbsentNode() {
  static const JsonNode* absent = new JsonNode();
  return *absent;
}

const JsonNode::ElementList& NoElements() {
  static const auto* none = new JsonNode::ElementList();
  return *none;
}

const JsonNode::MemberList& NoMembers() {
  static const auto* none = new JsonNode::MemberList();
  return *none;
}

// Truncates toward zero and clamps to [lo, hi]; NaN gives 0.
template <typename Int>
Int ClampDouble(double value) {
  if (std::isnan(value)) return 0;
  // The minimum of a signed type is a negative power of two and so exact as a double. Negating it
  // gives one past the maximum: 2147483648.0 for 32 bits.
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // The maximum of int64 is not a double; 2^63 is the first value past it.
  constexpr double past = -lo;
  // Both bounds are tested before the cast, because converting a double outside the integer's
  // range is undefined behaviour. For 32 bits, 1e10 gives 2147483647, and 2147483647.5 is still
  // below `past` and truncates to the same value.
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
  // numberKind_ records which member of the union was written; readers must go by it and read that
  // same member.
  node.scalar_.i = value;
  return node;
}

// Values that fit a signed 64-bit integer are stored as Int, so 5 has one representation whichever
// factory made it. A UInt node made here therefore holds a value above 9223372036854775807.
JsonNode JsonNode::MakeUInt(std::uint64_t value) {
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return MakeInt(static_cast<std::int64_t>(value));
  }
  JsonNode node;
  node.type_ = Type::Number;
  node.numberKind_ = NumberKind::UInt;
  node.scalar_.u = value;
  return node;
}

// The kind stays Double even for a whole value such as 3.0, so IsInteger is false for it.
JsonNode JsonNode::MakeDouble(double value) {
  JsonNode node;
  node.type_ = Type::Number;
  node.numberKind_ = NumberKind::Double;
  node.scalar_.d = value;
  return node;
}

JsonNode JsonNode::MakeString(std::string value) {
  JsonNode node;
  node.type_ = Type::String;
  // The payload alternative must agree with type_: readers call std::get after checking only the
  // type, and a mismatch would throw.
  node.payload_ = std::move(value);
  return node;
}

JsonNode JsonNode::MakeArray(std::vector<JsonNode> elements) {
  // The two vector types differ in their allocator, so the buffer cannot be handed over; the
  // elements are moved one by one into a new list.
  return FromElements(ElementList(std::make_move_iterator(elements.begin()),
                                  std::make_move_iterator(elements.end())));
}

JsonNode JsonNode::MakeObject(std::vector<Member> members) {
  return FromMembers(
      MemberList(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end())));
}

JsonNode JsonNode::FromElements(ElementList elements) {
  JsonNode node;
  node.type_ = Type::Array;
  node.payload_ = std::move(elements);
  return node;
}

JsonNode JsonNode::FromMembers(MemberList members) {
  JsonNode node;
  node.type_ = Type::Object;
  node.payload_ = std::move(members);
  return node;
}

// A linear search in member order, so the cost grows with the object and the first of two equal
// keys wins. The reference points into this node and lasts only as long as its member list does.
const JsonNode& JsonNode::operator[](std::string_view key) const {
  if (type_ == Type::Object) {
    for (const Member& member : std::get<MemberList>(payload_)) {
      if (member.first == key) return member.second;
    }
  }
  return AbsentNode();
}

// A negative index given to the int overload arrives here as a huge unsigned value, fails the size
// test and reads as absent.
const JsonNode& JsonNode::operator[](std::size_t index) const {
  if (type_ == Type::Array) {
    const auto& elements = std::get<ElementList>(payload_);
    if (index < elements.size()) return elements[index];
  }
  return AbsentNode();
}

bool JsonNode::HasMember(std::string_view key) const {
  // By name: a member the parser passed over (JsonKeep) is there, with an absent value.
  const MemberList& members = Members();
  return std::any_of(members.begin(), members.end(),
                     [key](const Member& member) { return member.first == key; });
}

std::size_t JsonNode::Count() const {
  if (type_ == Type::Array) return std::get<ElementList>(payload_).size();
  if (type_ == Type::Object) return std::get<MemberList>(payload_).size();
  return 0;
}

const JsonNode::ElementList& JsonNode::Elements() const {
  // Both branches are const lvalues of the same type, so this binds a reference and copies no
  // list.
  return type_ == Type::Array ? std::get<ElementList>(payload_) : NoElements();
}

const JsonNode::MemberList& JsonNode::Members() const {
  return type_ == Type::Object ? std::get<MemberList>(payload_) : NoMembers();
}

std::string JsonNode::AsText() const {
  switch (type_) {
    case Type::String:
      return std::get<std::string>(payload_);
    case Type::Bool:
      return bool_ ? "true" : "false";
    case Type::Number:
      switch (numberKind_) {
        case NumberKind::Int:
          return std::to_string(scalar_.i);
        case NumberKind::UInt:
          return std::to_string(scalar_.u);
        case NumberKind::Double:
          // Whole values such as millisecond timestamps read back as plain digits, never as
          // "1.608060745093e+12".
          if (std::isfinite(scalar_.d) && scalar_.d == std::trunc(scalar_.d) &&
              std::fabs(scalar_.d) < 1e15) {
            // Below 1e15 there are at most 15 digits, plus a sign and the terminator, so 32 bytes
            // are enough.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", scalar_.d);
            return buffer;
          }
          // Fractions, magnitudes from 1e15 up and non-finite values end up here.
          return ShortestText(scalar_.d);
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
      return scalar_.i;
    case NumberKind::UInt:
      // Compared as unsigned before the cast, so 18446744073709551615 gives the signed maximum and
      // not -1.
      return scalar_.u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(scalar_.u);
    case NumberKind::Double:
      return ClampDouble<std::int64_t>(scalar_.d);
  }
  return 0;
}

std::int32_t JsonNode::AsInt() const {
  if (type_ != Type::Number) return 0;
  if (numberKind_ == NumberKind::Double) return ClampDouble<std::int32_t>(scalar_.d);
  // AsLong has already clamped unsigned values, so only the narrowing to 32 bits is left:
  // 3000000000 becomes 2147483647.
  const std::int64_t value = AsLong();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992. Use AsLong or
// AsText where the exact digits matter.
double JsonNode::AsDouble() const {
  if (type_ != Type::Number) return 0;
  switch (numberKind_) {
    case NumberKind::Int:
      return static_cast<double>(scalar_.i);
    case NumberKind::UInt:
      return static_cast<double>(scalar_.u);
    case NumberKind::Double:
      return scalar_.d;
  }
  return 0;
}

float JsonNode::AsFloat() const {
  return static_cast<float>(AsDouble());
}

bool JsonNode::AsBool() const {
  // There is no conversion from other types: the number 1 and the text "true" both read as false.
  return type_ == Type::Bool && bool_;
}

namespace {

void AppendJson(std::string& out, const JsonNode& node);

void AppendNumber(std::string& out, const JsonNode& node) {
  // Integers are written from their digits, since passing them through a double would change large
  // ones.
  if (node.IsInteger()) {
    out += node.AsText();
    return;
  }
  const double value = node.AsDouble();
  // JSON has no NaN or infinity; null is what other writers emit for them.
  if (!std::isfinite(value)) {
    // This has to come before DecimalText, which writes 0 for such values.
    out += "null";
    return;
  }
  out += DecimalText(value);  // the one number formatter of the JSON text writer
}

// Recurses once per nesting level. Parsed documents are limited to 256 levels, but trees put
// together with the Make functions have no limit here.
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
        // Skipped before the comma is handled, so an omitted member leaves no stray comma: an
        // absent "a" followed by "b" of 1 gives {"b":1}. A member passed over through JsonKeep
        // therefore disappears when the tree is written again.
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
