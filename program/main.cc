// The summing program.  Its steps start on the lines the error report names: keep the layout.
#include "program/program.h"
// clang-format off
void program::main() { using namespace rtl; start_up();

  write_string(OUTPUT, kPrompt, 0); io_check(); write_line_end(OUTPUT); io_check();
  SOMMA = 0;
  CC = 1;
  for (;;) {
    read_integer(INPUT, N); io_check(); read_line_end(INPUT); io_check();

    // The rest of each line is discarded; the sum wraps, and cannot fail.
    SOMMA = add_wrapping(SOMMA, N); if (CC == 10) { break; } CC = CC + 1; }

  // The result line, then wait for Enter.
  write_string(OUTPUT, kResultLabel, 0); io_check(); write_signed_integer(OUTPUT, SOMMA, 0); io_check(); write_line_end(OUTPUT); io_check();
  read_line_end(INPUT); io_check();
  DO_EXIT(); }
// clang-format on

// Zero-initialised static storage: all three hold 0 when the routine begins.
rtl::LONGINT program::CC;
rtl::LONGINT program::N;
rtl::LONGINT program::SOMMA;
