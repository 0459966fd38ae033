// Getting bytes into an input stream's buffer: the state tests that reading
// is built on, the check before every read and the one refill routine.
#pragma once

#include <stdint.h>

#include "textio/read.h"
#include "textio/textrec.h"

namespace rtl {

constexpr uint8_t kCtrlZ = 26;

// Bytes 0 to 32 are blanks: the control bytes, line ends and space.
inline bool is_blank(uint8_t c) { return c <= 32; }

inline bool buffer_empty(const TEXTREC& f) { return f.BUFINDEX >= f.BUFLIMIT; }

// The byte next in a buffer that is not empty is a Ctrl-Z that ends the input.
inline bool at_ctrl_z(const TEXTREC& f) { return CTRLZMARKSEOF && f.BUFFER[f.BUFINDEX] == kCtrlZ; }

// No byte can be taken: the buffer is empty, or a Ctrl-Z stands next.
inline bool stopped(const TEXTREC& f) { return buffer_empty(f) || at_ctrl_z(f); }

// Refills the buffer through the stream's TRANSFEROP when it is empty.  An
// empty refill is not remembered: the next one asks the operating system again.
void refill(TEXTREC& f);

// The check before every read: false while INOUTRES is set or when the
// stream is not open for input (104 for output modes, 103 otherwise).
// Refills an empty buffer once.
bool CHECKREAD(TEXTREC& f);

}  // namespace rtl
