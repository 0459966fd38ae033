/*
 * Readies the standard streams first, then what error backtraces need.
 */
#include "system/startup.h"

#include "report/backtrace_str.h"
#include "report/program_file.h"
#include "textio/inoutres.h"
#include "textio/os.h"
#include "textio/standard_streams.h"

namespace rtl {

void start_up() {
  os_start_up();
  SYSINITSTDIO();
  // A result left pending here would surface at the program's first io_check.
  INOUTRES = 0;
  hold_program_file();
  BACKTRACESTRFUNC = STABBACKTRACESTR;
}

}  // namespace rtl
