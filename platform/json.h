#pragma once
// The JSON document model. Parsing never throws and never crashes: malformed text gives a
// reported error with its byte offset. Reading is forgiving in the way the game relies on:
// an absent member or an index past the end is an absent node, and an absent node (or a node of
// another type) reads as 0, false, empty text and an empty array/object.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace quorrel {

namespace json_detail {

// Memory for the lists of a node tree, kept by each thread for the next tree: documents parsed
// one after another then reuse warm memory, where the heap would hand a freed tree back to the
// system and fault it in again for the next one, whatever the documents' size.
void* AllocateListBlock(std::size_t bytes);
void FreeListBlock(void* block, std::size_t bytes) noexcept;

template <typename T>
struct ListAllocator {
  using value_type = T;
  ListAllocator() = default;
  template <typename U>
  ListAllocator(const ListAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateListBlock(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { FreeListBlock(block, n * sizeof(T)); }
  friend bool operator==(const ListAllocator&, const ListAllocator&) { return true; }
};

}  // namespace json_detail

class JsonNode {
 public:
  enum class Type { Absent, Null, Bool, Number, String, Array, Object };
  using Member = std::pair<std::string, JsonNode>;
  using ElementList = std::vector<JsonNode, json_detail::ListAllocator<JsonNode>>;
  using MemberList = std::vector<Member, json_detail::ListAllocator<Member>>;

  JsonNode() = default;  // absent
  static JsonNode MakeNull();
  static JsonNode MakeBool(bool value);
  static JsonNode MakeInt(std::int64_t value);
  static JsonNode MakeUInt(std::uint64_t value);
  static JsonNode MakeDouble(double value);
  static JsonNode MakeString(std::string value);
  static JsonNode MakeArray(std::vector<JsonNode> elements);
  static JsonNode MakeObject(std::vector<Member> members);
  // The same from lists already in the tree's own memory (the parser builds these).
  static JsonNode FromElements(ElementList elements);
  static JsonNode FromMembers(MemberList members);

  Type type() const { return type_; }
  bool IsAbsent() const { return type_ == Type::Absent; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsNumber() const { return type_ == Type::Number; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }
  // True for numbers that were written without fraction or exponent.
  bool IsInteger() const { return type_ == Type::Number && numberKind_ != NumberKind::Double; }

  // Member by key (first match); absent node when missing or when this is not an object.
  const JsonNode& operator[](std::string_view key) const;
  const JsonNode& operator[](std::size_t index) const;
  const JsonNode& operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }
  bool HasMember(std::string_view key) const;  // by name, also for a member passed over

  // Elements of an array or members of an object; 0 for every other node.
  std::size_t Count() const;
  const ElementList& Elements() const;  // empty unless an array
  const MemberList& Members() const;    // empty unless an object

  // String: the string itself. Number: whole values below 1e15 as plain decimal digits,
  // others in shortest round-trip form; numbers written without fraction or exponent always as
  // their exact digits. Bool: "true"/"false". Everything else: empty.
  std::string AsText() const;
  std::int32_t AsInt() const;  // numbers truncate toward zero, clamped to the 32-bit range
  std::int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  bool AsBool() const;  // true only for the JSON value true

  // Compact JSON text of this node (absent writes nothing; an absent array element writes null,
  // an absent member is left out; NaN and infinities write null).
  std::string ToJson() const;

 private:
  enum class NumberKind : std::uint8_t { Int, UInt, Double };
  // A node is small, since a document holds many: the scalar shares one slot, and text, elements
  // and members share another (big documents then take half the memory to build and to free).
  union Scalar {
    std::int64_t i;
    std::uint64_t u;
    double d;
  };
  using Payload = std::variant<std::monostate, std::string, ElementList, MemberList>;

  Type type_ = Type::Absent;
  NumberKind numberKind_ = NumberKind::Int;
  bool bool_ = false;
  Scalar scalar_{0};
  Payload payload_;
};

// ParseJson gives the document's root node, or an error that is "<what> at byte <offset>"
// ("unclosed string", "trailing comma", "unexpected end of text", "too deeply nested", ...),
// "empty text" for an empty or all-white-space text, or, in the rare case where no place can be
// named, the parser's own message alone. Nesting deeper than 256 arrays/objects is refused.
// A reader that treats a malformed document as an empty one takes `ParseJson(text).ValueOr({})`:
// an absent root, which reads as nothing.
Result<JsonNode> ParseJson(std::string_view text);

// The members of an object worth building, each with what to build of its own value: null for
// all of it, else the members to build of that object (or, for an array, of each of its
// elements). A member not listed is passed over: its name stays among the object's members but
// its value is an absent node and takes no memory, however big it is in the text.
struct JsonKeep {
  struct Member {
    std::string_view name;
    const JsonKeep* keep = nullptr;
  };
  std::vector<Member> members;
};
// ParseJson building only what `keep` names below the root object or array. The whole text is
// still checked, and a malformed one gives the same error as ParseJson.
Result<JsonNode> ParseJson(std::string_view text, const JsonKeep& keep);

}  // namespace quorrel
