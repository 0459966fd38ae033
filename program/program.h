// The summing program: its routine, its globals and its two texts.
#pragma once

// The run-time operations that the routine calls.
#include "system/entry.h"
#include "system/exit.h"
#include "system/io_check.h"
#include "system/startup.h"
#include "textio/read.h"
#include "textio/shortstring.h"
#include "textio/standard_streams.h"
#include "textio/types.h"
#include "textio/write.h"

namespace program {

extern rtl::LONGINT CC;     // counter of the reading loop
extern rtl::LONGINT N;      // the integer read in the current pass
extern rtl::LONGINT SOMMA;  // the running sum

constexpr rtl::Text kPrompt = rtl::literal("Dammi 10 numeri interi:  ");
constexpr rtl::Text kResultLabel = rtl::literal("La somma dei 10 numeri e':  ");

// LONGINT addition wraps modulo 2^32: no overflow check, no error.
constexpr rtl::LONGINT add_wrapping(rtl::LONGINT a, rtl::LONGINT b) {
  return static_cast<rtl::LONGINT>(static_cast<rtl::LONGWORD>(a) + static_cast<rtl::LONGWORD>(b));
}

// main (declared in system/entry.h) prompts for ten integers, one from each
// line, writes their sum and waits for Enter.  It starts with the start-up
// initialisation and ends with the exit sequence, so it never returns.

}  // namespace program
