// The byte-level reads and writes of the streams, over the operating-system
// layer: each turns a failed call into a pending I/O result.
#pragma once

#include <cstdint>

#include "textio/textrec.h"
#include "textio/types.h"

namespace rtl {

// True exactly when the handle is a character device, such as a terminal.
bool DO_ISDEVICE(OSHANDLE handle);

// Writes `count` bytes; returns the count written, which differs from
// `count` when a call failed.
LONGINT DO_WRITE(OSHANDLE handle, const std::uint8_t* bytes, LONGINT count);

// Reads at most `count` bytes; returns the count read, 0 at the end of input
// or when the read failed.
LONGINT DO_READ(OSHANDLE handle, std::uint8_t* bytes, LONGINT count);

}  // namespace rtl
