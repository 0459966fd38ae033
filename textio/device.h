// The device test: whether a handle is a terminal (a console) or another
// character device.  The streams ask it once, when a standard stream opens
// (a device gets every line as its line end is written), and the error
// report asks it again for the stream it writes to.
#pragma once

#include "textio/os.h"

namespace rtl {

// True exactly when the handle is a character device, such as a terminal.
bool DO_ISDEVICE(OSHANDLE handle);

}  // namespace rtl
