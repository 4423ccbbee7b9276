// Which addresses the game may hand to the browser, and how. Only plain web addresses pass: the
// opener is a program that dispatches on the scheme, so a file: or javascript: address would do
// something other than show a page. The address is always one argument of its own; no shell
// ever sees it.

#include "platform/http.h"
#include "platform/video.h"

namespace quorrel {

// The same rule as the HTTP client's: http or https, a host, no user or password, and only
// characters a URL may hold unescaped (so nothing reads as an option or reaches a shell).
std::optional<std::vector<std::string>> BrowserCommandFor(std::string_view url) {
  if (!CheckWebAddress(url)) return std::nullopt;
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

}  // namespace quorrel
