// ParseXml over tinyxml2, which reads the whole text into its own tree first; ours is copied from
// it so that nothing of the library is seen above this file.

#include <tinyxml2.h>

#include "platform/format.h"
#include "platform/xml.h"

namespace quorrel {
namespace {

// Parses text with tinyxml2 and copies the element tree recursively into XmlElement values, which
// stay usable after the library's document is gone. Only names, attributes and child elements are
// carried over. Each level passes on one less depth, so with a limit of 2 a root and its children
// fit and a grandchild fails the whole parse.
bool Copy(const tinyxml2::XMLElement& from, XmlElement& to, int depthLeft) {
  if (depthLeft <= 0) return false;
  to.name = from.Name();
  for (const tinyxml2::XMLAttribute* a = from.FirstAttribute(); a != nullptr; a = a->Next())
    to.attributes.emplace(a->Name(), a->Value());
  for (const tinyxml2::XMLElement* child = from.FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    to.children.emplace_back();
    // The reference from back() stays valid during the recursion, which grows only the child's own
    // list.
    if (!Copy(*child, to.children.back(), depthLeft - 1)) return false;
  }
  return true;
}

}  // namespace

const std::string& XmlElement::Attribute(const std::string& key) const {
  // Static, so the reference returned for a missing key outlives the call.
  static const std::string kNone;
  const auto found = attributes.find(key);
  return found == attributes.end() ? kNone : found->second;
}

std::string_view XmlElement::LocalName() const {
  const std::string_view whole = name;
  const std::size_t colon = whole.find(':');
  // "a:b" gives "b"; a name without a colon is returned whole.
  return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

Result<XmlElement> ParseXml(std::string_view text, int maxDepth) {
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    return Error{Format("not XML: {0} (line {1})", document.ErrorName(), document.ErrorLineNum())};
  }
  const tinyxml2::XMLElement* root = document.RootElement();
  if (root == nullptr) return Error{"not XML: no root element"};
  XmlElement copy;
  if (!Copy(*root, copy, maxDepth))
    return Error{Format("elements nest deeper than {0} levels", maxDepth)};
  return copy;
}

}  // namespace quorrel
