// The guarded call of the frame walk on Windows and its exit, which each
// Windows processor's walk_exit_windows.S defines.
#pragma once

// Where the guarded walk ends, noted by rtl_run_walk: the walk's caller's
// frame, the stack pointer with the registers it keeps saved below that
// frame, and the address of the exit code (the assembly reads the fields
// at these offsets).
namespace rtl {

struct WalkExit {
  void* frame;
  void* stack;
  void* resume;
};

}  // namespace rtl

extern "C" {

// Calls walk(argument) after noting its exit in `exit`.
void rtl_run_walk(void (*walk)(void*), void* argument, rtl::WalkExit* exit);

// Jumps to the exit that `exit` notes, as if the walk had returned.
[[noreturn]] void rtl_leave_walk(const rtl::WalkExit* exit);
}
