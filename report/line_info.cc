/*
 * Looks a code address up through the swappable line_table and shortens the names found.
 */
#include "report/line_info.h"

namespace rtl {

bool GETLINEINFO(const void* address, SHORTSTRING<255>& routine, SHORTSTRING<255>& source,
                 LONGINT& line) {
  // STABBACKTRACESTR reads these even after a false return, so they are emptied first.
  routine.length = 0;
  source.length = 0;
  line = 0;
  LineTableEntry found;
  found.line = 0;
  if (!line_table.find(reinterpret_cast<uintptr_t>(address) - 1, found)) {
    return false;
  }
  append(routine, plain_routine_name(found.routine));
  append(source, base_name(found.source));
  line = found.line;
  return true;
}

void close_line_info() { line_table.close(); }

}  // namespace rtl
