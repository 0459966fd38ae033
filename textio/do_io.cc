#include "textio/do_io.h"

#include <cerrno>
#include <cstddef>

#include "textio/inoutres.h"
#include "textio/os.h"

namespace rtl {

// The error of a read whose pipe has lost its writer.  Such a read is plain
// end of input.  Linux already reports a widowed pipe as end of input, so
// this only matters where a device answers with the error.
constexpr LONGINT BROKEN_PIPE_ERROR = EPIPE;

bool DO_ISDEVICE(OSHANDLE handle) { return os_is_char_device(handle); }

LONGINT DO_WRITE(OSHANDLE handle, const std::uint8_t* bytes, LONGINT count) {
  std::size_t written = 0;
  if (!os_write_bytes(handle, bytes, static_cast<std::size_t>(count), written)) {
    ERRNO = os_last_error();
    ERRNO2INOUTRES();
  }
  return static_cast<LONGINT>(written);
}

LONGINT DO_READ(OSHANDLE handle, std::uint8_t* bytes, LONGINT count) {
  std::size_t got = 0;
  if (!os_read_bytes(handle, bytes, static_cast<std::size_t>(count), got)) {
    ERRNO = os_last_error();
    if (ERRNO == BROKEN_PIPE_ERROR) {
      ERRNO = 0;
    } else {
      ERRNO2INOUTRES();
    }
  }
  return static_cast<LONGINT>(got);
}

}  // namespace rtl
