// What the Windows program shows at a terminal under Wine, and how a test
// waits for it.  Wine gives the program a console over the pseudo-terminal,
// which wraps every write in escape sequences that hide and show the cursor,
// draws trailing blanks as an erase to the end of the line (the prompt's two
// blanks), and echoes what is typed, as a Windows console does.
#pragma once

#include <cstddef>
#include <string>

#include "terminal.h"

namespace e2e {

// The screen without Wine's escape sequences.
std::string plain(const std::string& screen);

// The screen without escape sequences, once that holds at least `size`
// bytes, the program's side has closed, or the deadline passed.
std::string shown_once_it_holds(Terminal& t, std::size_t size);

// The prompt line as Wine draws it: without its trailing blanks.
extern const std::string kPromptShown;

}  // namespace e2e
