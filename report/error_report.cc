#include "report/error_report.h"

#include "app/error.h"
#include "report/backtrace_str.h"
#include "report/dump_stack.h"
#include "report/hexstr.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace rtl {

void write_error_report() {
  // Its own stream on standard output, not the program's OUTPUT: whatever
  // the program wrote leaves first, when the exit sequence writes out.
  TEXTREC& f = STDOUT;
  write_string(f, literal("Runtime error "), 0);
  write_unsigned_integer(f, ERRORCODE, 0);
  write_string(f, literal(" at $"), 0);
  write_string(f, HEXSTR(ERRORADDR), 0);
  write_line_end(f);
  write_string(f, BACKTRACESTRFUNC(ERRORADDR), 0);
  write_line_end(f);
  DUMP_STACK(f, ERRORBASE);
  write_string(f, literal(""), 0);
  write_line_end(f);
}

}  // namespace rtl
