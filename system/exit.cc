#include "system/exit.h"

#include "report/error_report.h"
#include "system/error_state.h"
#include "system/fault_handler.h"
#include "system/finalisation.h"
#include "textio/inoutres.h"
#include "textio/os.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace rtl {

namespace {

// Open for output all the way: a fault that comes while the start-up opens
// a stream finds its mode set before its transfer routine or its handle,
// and writing such a stream out would call nothing, or write to no handle
// and stop the streams after it.  It holds nothing yet.
bool open_for_output(const TEXTREC& f) {
  return f.MODE == MODEOUTPUT && f.TRANSFEROP != nullptr && f.HANDLE != UNUSEDHANDLE;
}

}  // namespace

void HALT(LONGINT code) {
  operatingsystem_result = code;
  DO_EXIT();
}

void DO_EXIT() {
  begin_exit();
  INTERNALEXIT();
  SYSTEM_EXIT();
}

void INTERNALEXIT() {
  run_finalisation();
  if (ERRORADDR != nullptr) {
    write_error_report(ERRORCODE, ERRORADDR, error_at_instruction, ERRORBASE);
  }
  // No I/O check follows: a failure while writing out is silent, and once
  // one stream has failed the ones after it are skipped.
  TEXTREC* const output_streams[] = {&OUTPUT, &ERROUTPUT, &STDOUT, &STDERR};
  for (TEXTREC* f : output_streams) {
    if (open_for_output(*f)) {
      FLUSH(*f);
    }
  }
  // Output that could not be written is not a success: a run that would
  // otherwise end with 0 ends with the number of a failed write-out.
  if (INOUTRES != 0 && operatingsystem_result == 0) {
    operatingsystem_result = 101;
  }
}

void SYSTEM_EXIT() {
  withdraw_fault_handler();
  os_exit(operatingsystem_result);
}

}  // namespace rtl
