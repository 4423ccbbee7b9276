#pragma once
// An XML document as a tree of elements with their attributes, for the drawings the level tool
// imports (SVG). Text content, comments and processing instructions are not kept.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace quorrel {

struct XmlElement {
  std::string name;  // as written, with any namespace prefix ("svg", "svg:path")
  std::map<std::string, std::string> attributes;
  std::vector<XmlElement> children;

  // The attribute's value, or empty text when the element has none.
  const std::string& Attribute(const std::string& key) const;
  // The name without its namespace prefix ("path" for "svg:path").
  std::string_view LocalName() const;
};

// The document's root element, or what is wrong with the text (with its line). Documents nested
// deeper than `maxDepth` elements are refused rather than followed.
Result<XmlElement> ParseXml(std::string_view text, int maxDepth = 64);

}  // namespace quorrel
