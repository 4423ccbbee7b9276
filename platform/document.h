#pragma once
// The values of the document store: a document is a map from field name to a value that is text,
// a whole number, a float, a boolean or null. Documents are named by an id inside a named
// collection. Plain data, shared by every document store backend and the code that reads them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace quorrel {

class DocumentValue {
 public:
  enum class Kind { Null, Text, Integer, Float, Boolean };

  DocumentValue() = default;  // null
  static DocumentValue Null() { return {}; }
  static DocumentValue Text(std::string value) { return DocumentValue(std::move(value)); }
  static DocumentValue Integer(std::int64_t value) { return DocumentValue(value); }
  static DocumentValue Float(double value) { return DocumentValue(value); }
  static DocumentValue Boolean(bool value) { return DocumentValue(value); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Float; }

  // The stored value of that kind; the neutral value (empty, 0, false) for any other kind.
  const std::string& text() const;
  std::int64_t integer() const;
  double floating() const;
  bool boolean() const;

  // The value's text form: text as it is, whole numbers in decimal digits, floats in shortest
  // round-trip form ("1.5"), booleans "True"/"False", null as empty text.
  std::string ToText() const;
  // As a 32-bit whole number: whole numbers and floats (truncated toward zero) clamped to the
  // 32-bit range; null, text and booleans give 0.
  std::int32_t ToInt32() const;

  bool operator==(const DocumentValue&) const = default;

 private:
  template <typename T>
  explicit DocumentValue(T value) : value_(std::move(value)) {}
  // The order of the alternatives follows Kind.
  std::variant<std::monostate, std::string, std::int64_t, double, bool> value_;
};

std::string_view DocumentValueKindName(DocumentValue::Kind kind);  // "null", "text", ...

// Fields by name; iteration is in byte order of the names.
using DocumentFields = std::map<std::string, DocumentValue, std::less<>>;

// One document as read: its id, whether it exists, and its fields (empty when it does not).
struct DocumentSnapshot {
  std::string id;
  bool exists = false;
  DocumentFields fields;

  // The field, or null when absent.
  const DocumentValue& Field(std::string_view name) const;
  bool HasField(std::string_view name) const { return fields.find(name) != fields.end(); }
  bool operator==(const DocumentSnapshot&) const = default;
};

// Limits every backend enforces in the same way, so a document that one store takes is taken by
// all of them.
inline constexpr std::size_t kMaxDocumentNameBytes = 1024;  // collection, id and field names
inline constexpr std::size_t kMaxDocumentTextBytes = 1 << 20;
// A whole document as DocumentBytes counts it. Reads keep to the same limits as writes: a stored
// document over either (put there by hand, past our writers) is refused by a read of it and
// left out of lists, without being read whole.
inline constexpr std::size_t kMaxDocumentBytes = 4 << 20;
inline constexpr std::size_t kMaxQueryLimit = 1000;
// ReadAll's limit when every document of the collection is wanted (the operator tool).
inline constexpr std::size_t kAllDocuments = static_cast<std::size_t>(-1);

// A document's size: each field's name, plus its text's bytes for text and 8 for other values.
std::size_t DocumentBytes(const DocumentFields& fields);

// Whether the name can be stored, or why not ("collection name is empty", "document id is not
// valid UTF-8", ...). Names are plain data: quotes, SQL and any other printable text are fine;
// empty names, NUL bytes and invalid UTF-8 are not.
Result<void> CheckDocumentName(std::string_view what, std::string_view name);
// Checks the collection and document names together.
Result<void> CheckDocumentPath(std::string_view collection, std::string_view id);
// Checks field names and values: text valid UTF-8 without NUL and at most kMaxDocumentTextBytes,
// floats finite, the whole at most kMaxDocumentBytes.
Result<void> CheckDocumentFields(const DocumentFields& fields);

}  // namespace quorrel
