#include "report/backtrace_str.h"

#include "report/hexstr.h"
#include "report/line_info.h"
#include "textio/int_str.h"

namespace rtl {

BACKTRACESTRFUNC_T BACKTRACESTRFUNC = SYSBACKTRACESTR;

SHORTSTRING<255> SYSBACKTRACESTR(const void* address) {
  SHORTSTRING<255> s;
  append(s, literal("  $"));
  append(s, HEXSTR(address));
  return s;
}

namespace {

// The line for `shown`, with what the lookup finds for `looked_up`.
SHORTSTRING<255> source_line(const void* shown, const void* looked_up) {
  // A line asked for while the lookup runs (after an error inside it) is a
  // plain one.
  const BACKTRACESTRFUNC_T kept = BACKTRACESTRFUNC;
  BACKTRACESTRFUNC = SYSBACKTRACESTR;
  SHORTSTRING<255> routine;
  SHORTSTRING<255> source;
  LONGINT line = 0;
  const bool found = GETLINEINFO(looked_up, routine, source, line);

  SHORTSTRING<255> s = SYSBACKTRACESTR(shown);
  if (routine.length != 0) {
    append(s, literal("  "));
    append(s, routine);
  }
  if (source.length != 0 && routine.length != 0) {
    append(s, literal(", "));
  }
  if (source.length != 0 && line != 0) {
    SHORTSTRING<255> number;
    INT_STR(line, number);
    append(s, literal(" line "));
    append(s, number);
  }
  if (source.length != 0) {
    append(s, literal(" of "));
    append(s, source);
  }
  // After a failed lookup every later line is plain: the table is not
  // looked for again.
  if (found) {
    BACKTRACESTRFUNC = kept;
  }
  return s;
}

}  // namespace

SHORTSTRING<255> STABBACKTRACESTR(const void* address) { return source_line(address, address); }

SHORTSTRING<255> instruction_backtrace_str(const void* address) {
  if (BACKTRACESTRFUNC != STABBACKTRACESTR) {
    return BACKTRACESTRFUNC(address);
  }
  // The lookup takes its address for a return address and finds the line
  // of the byte before it: the byte after the instruction's first finds
  // the instruction's own line.
  return source_line(address, static_cast<const char*>(address) + 1);
}

}  // namespace rtl
