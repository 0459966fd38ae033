#include "report/error_report.h"

#include "report/backtrace_str.h"
#include "report/dump_stack.h"
#include "report/hexstr.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace rtl {

void write_error_report(uint16_t code, const void* address, void* frame) {
  // Its own stream on standard output, not the program's OUTPUT: whatever
  // the program wrote leaves first, when the exit sequence writes out.
  TEXTREC& f = STDOUT;
  write_string(f, literal("Runtime error "), 0);
  write_unsigned_integer(f, code, 0);
  write_string(f, literal(" at $"), 0);
  write_string(f, HEXSTR(address), 0);
  write_line_end(f);
  write_string(f, BACKTRACESTRFUNC(address), 0);
  write_line_end(f);
  DUMP_STACK(f, frame);
  write_string(f, literal(""), 0);
  write_line_end(f);
}

}  // namespace rtl
