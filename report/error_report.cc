#include "report/error_report.h"

#include "report/backtrace_str.h"
#include "report/dump_stack.h"
#include "report/hexstr.h"
#include "report/own_stack.h"
#include "textio/os.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace rtl {

namespace {

struct Report {
  uint16_t code;
  const void* address;
  bool at_instruction;
  void* frame;
};

void write_report(void* argument) {
  const auto& r = *static_cast<const Report*>(argument);
  // Its own stream on standard output, not the program's OUTPUT: whatever
  // the program wrote leaves first, when the exit sequence writes out.
  TEXTREC& f = STDOUT;
  // A fault that arrives before the start-up has opened the stream, or
  // while it opens it, still reports on standard output.
  if (f.MODE != MODEOUTPUT || f.TRANSFEROP == nullptr) {
    OPENSTDIO(f, MODEOUTPUT, os_std_handle(StdHandle::kOutput));
  }
  write_string(f, literal("Runtime error "), 0);
  write_unsigned_integer(f, r.code, 0);
  write_string(f, literal(" at $"), 0);
  write_string(f, HEXSTR(r.address), 0);
  write_line_end(f);
  write_string(
      f, r.at_instruction ? instruction_backtrace_str(r.address) : BACKTRACESTRFUNC(r.address), 0);
  write_line_end(f);
  DUMP_STACK(f, r.frame);
  write_string(f, literal(""), 0);
  write_line_end(f);
}

}  // namespace

void write_error_report(uint16_t code, const void* address, bool at_instruction, void* frame) {
  // On the run-time library's own stack: its lines and the line lookup
  // beneath them take more room than the program's stack may have left
  // when the error came.
  Report r{code, address, at_instruction, frame};
  run_on_own_stack(write_report, &r);
}

}  // namespace rtl
