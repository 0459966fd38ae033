// Real operating-system objects as the streams keep them (rtl::OSHANDLE),
// so that one test of the operating-system layer's contract runs on
// whichever platform family it is built for.
#pragma once

#include <string_view>

#include "textio/os.h"
#include "textio/textrec.h"

namespace real_handles {

// A handle that is closed when the record goes, unless close() came first.
struct Owned {
  rtl::OSHANDLE handle = rtl::UNUSEDHANDLE;

  Owned() = default;
  explicit Owned(rtl::OSHANDLE h) : handle(h) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle(other.handle) { other.handle = rtl::UNUSEDHANDLE; }
  Owned& operator=(Owned&&) = delete;
  ~Owned() { close(); }

  bool open() const { return handle != rtl::UNUSEDHANDLE; }
  void close();
};

struct Pipe {
  Owned read_end;
  Owned write_end;
};

// Each is UNUSEDHANDLE (or, for the pipe, both ends are) where the object
// cannot be had.
Pipe open_pipe();
Owned open_regular_file();  // a temporary file, gone once closed
Owned open_null_device();   // /dev/null, NUL
Owned open_full_device();   // /dev/full; UNUSEDHANDLE where there is none
// A handle value that was open and is closed again.
rtl::OSHANDLE closed_handle();

// Writes all the bytes with the operating system's call, not the layer's.
bool write_bytes(rtl::OSHANDLE handle, std::string_view bytes);

// Runs the layer's start-up, as the program does before its first write,
// and undoes what it changed in the process.
void start_up();
void undo_start_up();

}  // namespace real_handles
