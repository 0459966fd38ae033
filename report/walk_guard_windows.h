// The Windows side of the frame walk's guard: how the fault handler leaves a
// fault in the walk.  Windows resumes a faulting thread with the context
// that the handler hands back, so the handler rewrites that context to
// continue at the guard's exit, as if the walk had returned; nothing jumps
// out of the handler.
#pragma once

#include <windows.h>

namespace rtl {

// Makes `context` resume at the exit of the guarded walk.  Only while
// walk_guarded().
void resume_at_walk_exit(CONTEXT& context);

}  // namespace rtl
