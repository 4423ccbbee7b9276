/*
 * Reads and converts document values, and checks names and fields against the store's limits. The
 * accessors fall back to a neutral value when the kind differs, so callers need not test it first.
 * The checks build on each other: a path or field set goes through the name check, which ends in
 * the same length, NUL and UTF-8 test as text values, and the first problem found is the one
 * returned.
 */
#include "platform/document.h"

#include <cmath>
#include <limits>

#include "platform/format.h"

namespace quorrel {

namespace {

// text() and Field() return references, so their fallbacks must be objects that outlive the call.
const std::string kEmptyText;
const DocumentValue kNullValue;

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xC0 | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each length, indexed by length. C0 AF decodes to 0x2F, below
    // 0x80, so it is overlong and refused.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

Result<void> CheckText(std::string_view what, std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return Error{Format("{0} is longer than {1} bytes", what, maxBytes)};
  if (text.find('\0') != std::string_view::npos) return Error{Format("{0} holds a NUL byte", what)};
  if (!IsValidUtf8(text)) return Error{Format("{0} is not valid UTF-8", what)};
  return {};
}

}  // namespace

const std::string& DocumentValue::text() const {
  const auto* value = std::get_if<std::string>(&value_);
  return value ? *value : kEmptyText;
}

std::int64_t DocumentValue::integer() const {
  const auto* value = std::get_if<std::int64_t>(&value_);
  return value ? *value : 0;
}

double DocumentValue::floating() const {
  const auto* value = std::get_if<double>(&value_);
  return value ? *value : 0.0;
}

bool DocumentValue::boolean() const {
  const auto* value = std::get_if<bool>(&value_);
  return value && *value;
}

std::string DocumentValue::ToText() const {
  switch (kind()) {
    case Kind::Null:
      return {};
    case Kind::Text:
      return text();
    case Kind::Integer:
      return std::to_string(integer());
    case Kind::Float:
      return ShortestText(floating());
    case Kind::Boolean:
      return boolean() ? "True" : "False";
  }
  return {};
}

std::int32_t DocumentValue::ToInt32() const {
  constexpr auto kLow = std::numeric_limits<std::int32_t>::min();
  constexpr auto kHigh = std::numeric_limits<std::int32_t>::max();
  if (kind() == Kind::Integer) {
    const std::int64_t value = integer();
    return static_cast<std::int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
  }
  if (kind() == Kind::Float) {
    const double value = floating();
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // Clamped before the cast, because converting a double outside the 32-bit range is undefined.
    // Inside it, -1.9 gives -1.
    if (value <= kLow) return kLow;
    if (value >= kHigh) return kHigh;
    return static_cast<std::int32_t>(value);
  }
  return 0;
}

std::string_view DocumentValueKindName(DocumentValue::Kind kind) {
  switch (kind) {
    case DocumentValue::Kind::Null:
      return "null";
    case DocumentValue::Kind::Text:
      return "text";
    case DocumentValue::Kind::Integer:
      return "integer";
    case DocumentValue::Kind::Float:
      return "float";
    case DocumentValue::Kind::Boolean:
      return "boolean";
  }
  return "unknown";
}

// The reference points into this snapshot when the field exists, so it lasts only as long as that
// field does.
const DocumentValue& DocumentSnapshot::Field(std::string_view name) const {
  const auto found = fields.find(name);
  return found == fields.end() ? kNullValue : found->second;
}

Result<void> CheckDocumentName(std::string_view what, std::string_view name) {
  if (name.empty()) return Error{Format("{0} is empty", what)};
  return CheckText(what, name, kMaxDocumentNameBytes);
}

Result<void> CheckDocumentPath(std::string_view collection, std::string_view id) {
  QUORREL_TRY(CheckDocumentName("collection name", collection));
  return CheckDocumentName("document id", id);
}

Result<void> CheckDocumentFields(const DocumentFields& fields) {
  for (const auto& [name, value] : fields) {
    QUORREL_TRY(CheckDocumentName("field name", name));
    if (value.kind() == DocumentValue::Kind::Text)
      QUORREL_TRY(CheckText(Format("field \"{0}\"", name), value.text(), kMaxDocumentTextBytes));
    // Infinities and NaN are refused.
    if (value.kind() == DocumentValue::Kind::Float && !std::isfinite(value.floating()))
      return Error{Format("field \"{0}\" is not a finite number", name)};
  }
  // Needed besides the limit for each text, since many allowed fields can add up to too much.
  if (const std::size_t bytes = DocumentBytes(fields); bytes > kMaxDocumentBytes)
    return Error{
        Format("the document is {0} bytes, over the limit of {1}", bytes, kMaxDocumentBytes)};
  return {};
}

std::size_t DocumentBytes(const DocumentFields& fields) {
  std::size_t bytes = 0;
  // A text "Ann" under "name" counts 4 + 3 and an integer under "score" 5 + 8, 20 bytes together.
  for (const auto& [name, value] : fields)
    bytes += name.size() + (value.kind() == DocumentValue::Kind::Text ? value.text().size() : 8);
  return bytes;
}

}  // namespace quorrel
