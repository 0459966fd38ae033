/*
 * Stores a run-time error's number, address and frame, then leaves through the walk's guard or
 * through HALT.
 */
#include "system/error.h"

#include <stdint.h>

#include "arch/frame_record.h"
#include "report/frames.h"
#include "report/walk_guard.h"
#include "system/error_state.h"
#include "system/exit.h"

namespace rtl {

void HANDLEERRORFRAME(LONGINT number, void* frame) {
  void* const record = frame_record_of(frame);
  HANDLEERRORADDRFRAME(number, GET_CALLER_ADDR(record), GET_CALLER_FRAME(record));
}

namespace {

[[noreturn]] void record_error(LONGINT number, void* address, bool at_instruction, void* frame) {
  begin_exit();
  // Keeps the low 16 bits: 65537 would be recorded as 1.
  ERRORCODE = static_cast<uint16_t>(number);
  ERRORADDR = address;
  ERRORBASE = frame;
  error_at_instruction = at_instruction;
  // An error inside the walk has by now replaced the recorded values; the jump back to run_guarded
  // skips HALT, so the interrupted report can go on.
  if (walk_guarded()) {
    leave_walk();
  }
  HALT(ERRORCODE);
}

}  // namespace

void HANDLEERRORADDRFRAME(LONGINT number, void* address, void* frame) {
  record_error(number, address, false, frame);
}

void raise_fault_error(LONGINT number, void* instruction, void* frame) {
  record_error(number, instruction, true, frame);
}

}  // namespace rtl
