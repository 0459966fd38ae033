// The frame of the run-time library's routine that is inside a call into
// the C library, noted for the fault handler's frame walk.
//
// A signal sent from outside while the program waits in a system call finds
// the frame register as the C library left it, which on some processors
// holds an argument of the call; the fault handler starts the report's
// frame walk at the noted frame instead, so that it climbs the program's
// frames on every processor.  The POSIX operating-system layer notes its own
// calls (read, write, the device test, the start-up's signal settings), and
// the routines above it that call the C library at start-up note theirs.
// Only on POSIX systems can a signal from outside interrupt such a call;
// on Windows nothing notes a frame and nothing reads one.
#pragma once

namespace rtl {

// Read by a signal handler: every store is made as written.  Inline, so
// that noting a frame is one store in the routine that makes the call.
inline void* volatile noted_call_frame = nullptr;

// The frame noted for the call under way, nil while there is none.
inline void* os_call_frame() { return noted_call_frame; }

// Notes the frame of the routine that is about to call the C library; nil
// once the call has returned.
inline void note_call_frame(void* frame) { noted_call_frame = frame; }

}  // namespace rtl
