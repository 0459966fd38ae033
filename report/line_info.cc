#include "report/line_info.h"

#include "report/own_stack.h"

namespace rtl {

namespace {

struct Find {
  uintptr_t pc;
  LineTableEntry* found;
  bool ok;
};

void find(void* argument) {
  auto& f = *static_cast<Find*>(argument);
  f.ok = line_table.find(f.pc, *f.found);
}

}  // namespace

bool GETLINEINFO(const void* address, SHORTSTRING<255>& routine, SHORTSTRING<255>& source,
                 LONGINT& line) {
  routine.length = 0;
  source.length = 0;
  line = 0;
  LineTableEntry found;
  found.line = 0;
  // On the run-time library's own stack: the table's reader takes more
  // room than the program's stack may have left.
  Find f{reinterpret_cast<uintptr_t>(address) - 1, &found, false};
  run_on_own_stack(find, &f);
  if (!f.ok) {
    return false;
  }
  append(routine, plain_routine_name(found.routine));
  append(source, base_name(found.source));
  line = found.line;
  return true;
}

void close_line_info() { line_table.close(); }

}  // namespace rtl
