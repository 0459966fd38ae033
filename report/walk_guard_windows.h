// The Windows side of the frame walk's guard: how the fault handler leaves a
// fault in the walk.  Windows resumes a faulting thread with the context
// that the handler hands back, so the handler rewrites that context to
// continue at the guard's exit, as if the walk had returned; nothing jumps
// out of the handler.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace rtl {

// Makes `context` resume at the exit of the guarded walk.  Only while
// walk_guarded().
void resume_at_walk_exit(CONTEXT& context);

}  // namespace rtl
