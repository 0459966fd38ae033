/*
 * Answers the device test by asking the operating-system layer.
 */
#include "textio/device.h"

#include "textio/os.h"

namespace rtl {

bool DO_ISDEVICE(OSHANDLE handle) { return os_is_char_device(handle); }

}  // namespace rtl
