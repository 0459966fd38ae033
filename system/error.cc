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

void HANDLEERRORADDRFRAME(LONGINT number, void* address, void* frame) {
  begin_exit();
  ERRORCODE = static_cast<uint16_t>(number);
  ERRORADDR = address;
  ERRORBASE = frame;
  if (walk_guarded()) {
    leave_walk();
  }
  HALT(ERRORCODE);
}

}  // namespace rtl
