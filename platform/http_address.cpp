// Which addresses the HTTP client requests and which picture addresses are taken.
#include <cctype>

#include "platform/http.h"

namespace quorrel {

namespace {

// Characters that may stand unescaped in a URL (unreserved, reserved and the percent sign).
bool IsUrlCharacter(unsigned char c) {
  // std::isalnum is only defined for values an unsigned char can hold, so callers cast first; a
  // plain char with its high bit set could arrive negative.
  if (std::isalnum(c) != 0) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%':
      return true;
    default:
      return false;
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Characters of a content file name: letters, digits and "._-/" (folders).
bool IsContentPathCharacter(unsigned char c) {
  return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-' || c == '/';
}

}  // namespace

Result<void> CheckWebAddress(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return Error{"only http and https addresses are requested"};
  for (char c : url)
    if (!IsUrlCharacter(static_cast<unsigned char>(c)))
      return Error{"the address holds a character a URL cannot hold unescaped"};
  const std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (authority.empty()) return Error{"the address names no host"};
  if (authority.find('@') != std::string_view::npos)
    return Error{"the address names a user or password"};
  // An authority such as ":8080" is not empty, yet it has a port and no host.
  if (authority.front() == ':') return Error{"the address names no host"};
  return {};
}

Result<PictureAddress> ParsePictureAddress(std::string_view text) {
  if (text.empty()) return Error{"the picture address is empty"};
  // Web addresses are taken out first, because the colon test below would refuse them too.
  if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://")) {
    QUORREL_TRY(CheckWebAddress(text));
    return PictureAddress{PictureAddress::Kind::Web, std::string(text)};
  }
  if (text.find(':') != std::string_view::npos)
    return Error{"a picture address is an http or https address or a file in the content folder"};
  if (text.front() == '/') return Error{"a content file is named relative to the content folder"};
  for (char c : text)
    if (!IsContentPathCharacter(static_cast<unsigned char>(c)))
      return Error{"the content file name holds a character other than letters, digits and ._-/"};
  // Every folder step must go down: no "..", no "." and no empty step.
  std::size_t start = 0;
  // The bound is <= so that a trailing slash is seen. For "a/" the second round starts at 2, the
  // text's size, finds an empty step and refuses the name; with < it would pass.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view step = text.substr(start, end - start);
    if (step.empty() || step == "." || step == "..")
      return Error{"the content file name must stay inside the content folder"};
    start = end + 1;
  }
  return PictureAddress{PictureAddress::Kind::ContentFile, std::string(text)};
}

std::string HttpResponse::Header(std::string_view name) const {
  // Lowers only A to Z by arithmetic, so the match does not depend on the process locale.
  auto lower = [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < key.size(); ++i) same = lower(key[i]) == lower(name[i]);
    if (same) return value;
  }
  return {};
}

}  // namespace quorrel
