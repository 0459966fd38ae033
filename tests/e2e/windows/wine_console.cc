/*
 * Measures a terminal's screen by the text left once escape sequences are stripped.
 */
#include "wine_console.h"

#include <regex>

namespace e2e {

std::string plain(const std::string& screen) {
  static const std::regex escape("\x1b\\[[0-9;?]*[A-Za-z]");
  return std::regex_replace(screen, escape, "");
}

std::string shown_once_it_holds(Terminal& t, std::size_t size) {
  std::size_t raw = t.screen().size();
  while (plain(t.screen()).size() < size) {
    // New raw bytes may all be escapes, so each pass waits for just one more and strips again.
    if (t.screen_once_it_holds(raw + 1).size() == raw) {
      break;  // closed, or out of time (a failure said so)
    }
    raw = t.screen().size();
  }
  return plain(t.screen());
}

const std::string kPromptShown = on_screen("Dammi 10 numeri interi:\r\n");

}  // namespace e2e
