/*
 * Records a runtime error's code, address and frame in globals before halting with that code;
 * given only a frame, it first reads the return address and caller's frame from it, both nil for a
 * nil frame.
 */
#include "app/error.h"

#include "app/exit.h"
#include "report/walk_guard.h"

namespace rtl {

LONGINT operatingsystem_result = 0;
std::uint16_t ERRORCODE = 0;
void* ERRORADDR = nullptr;
void* ERRORBASE = nullptr;

void* GET_CALLER_FRAME(void* frame) {
  return frame == nullptr ? nullptr : static_cast<void**>(frame)[0];
}

void* GET_CALLER_ADDR(void* frame) {
  return frame == nullptr ? nullptr : static_cast<void**>(frame)[1];
}

void HANDLEERRORFRAME(LONGINT number, void* frame) {
  HANDLEERRORADDRFRAME(number, GET_CALLER_ADDR(frame), GET_CALLER_FRAME(frame));
}

void HANDLEERRORADDRFRAME(LONGINT number, void* address, void* frame) {
  // Only the low 16 bits survive, so 65541 becomes 5, and HALT receives this reduced value.
  ERRORCODE = static_cast<std::uint16_t>(number);
  ERRORADDR = address;
  ERRORBASE = frame;
  if (walk_guarded()) {
    leave_walk();
  }
  HALT(ERRORCODE);
}

}  // namespace rtl
