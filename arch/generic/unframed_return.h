// The return address of a routine that a signal interrupted before its
// frame record was made or after it was undone, which the walk cannot read
// from a record then: 0 where the processor's folder does not say where it
// lies, and the walk starts at the frame register as it stands.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t unframed_return(const ucontext_t& /*context*/) { return 0; }

}  // namespace rtl
