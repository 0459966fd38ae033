// Routines compiled with the debug line table, for the tests of the real
// source-position lookup.  Each makes a call on a known line and leaves its
// return address in `return_address`.
#pragma once

namespace known_lines {

extern const void* return_address;

// A call that ends its line: it returns to the first byte of another
// line's code.  Made on line kEndingCallLine.
void call_ending_its_line();
extern const int kEndingCallLine;

// The same call made by a routine inlined into this one: the inlined
// routine makes it on line kInlinedCallLine, and is called on line
// kCallOfInlinedLine.
void call_in_inlined_routine();
extern const int kInlinedCallLine;
extern const int kCallOfInlinedLine;

}  // namespace known_lines
