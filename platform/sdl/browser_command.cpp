// Which addresses the game may hand to the browser, and how. Only plain web addresses pass: the
// opener is a program that dispatches on the scheme, so a file: or javascript: address would do
// something other than show a page. The address is always one argument of its own; no shell
// ever sees it.

#include <cctype>

#include "platform/video.h"

namespace quorrel {

namespace {

// Characters that may stand unescaped in a URL (unreserved, reserved and the percent sign).
bool IsUrlCharacter(unsigned char c) {
  if (std::isalnum(c) != 0) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':  // unreserved
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':  // gen-delims
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':  // sub-delims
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
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> BrowserCommandFor(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return std::nullopt;
  }
  // A host must follow the scheme.
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
    return std::nullopt;
  }
  for (char c : url) {
    if (!IsUrlCharacter(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

}  // namespace quorrel
