// An in-memory stand-in for the operating-system layer.  A FakeOs is a plain
// record of fixed arrays: while one is installed (Installed below), every
// read, write and device test of the run-time library goes to it, through
// the platform's table of calls (fake_os_posix.cc, fake_os_windows.cc).
// Reads deliver the input it was given, each call is logged and written
// bytes are kept, and a fault plan per kind of call makes chosen calls fail,
// fall short, be interrupted or stall.  The fake allocates nothing, so it can stand under
// code whose allocations are counted; and it holds no pointer into itself,
// so it can live in memory shared with a forked child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fault_plan.h"
#if defined(_WIN32)
#include "textio/os_windows.h"
#else
#include "textio/os_posix.h"
#endif

namespace fake_os {

enum class Kind { kRead, kWrite, kDeviceTest };

// One call that reached the layer, interrupted ones included.
struct Call {
  Kind kind;
  int fd;
  std::size_t asked;           // bytes asked for; 0 for a device test
  std::size_t moved;           // bytes moved; 0 for a call that failed
  int error;                   // the errno of a call that failed or was interrupted; 0 otherwise
  std::size_t written_before;  // bytes written by the calls before it
};

inline constexpr std::size_t kMaxCalls = 4096;
inline constexpr std::size_t kInputCapacity = std::size_t{1} << 20;
inline constexpr std::size_t kOutputCapacity = std::size_t{1} << 16;
inline constexpr int kMaxHandles = 16;

#if defined(_WIN32)
inline constexpr int kMaxStdHandleCalls = 8;

// What only the Windows calls show, and what they answer beyond the plans.
struct WindowsCalls {
  // The standard handles GetStdHandle was asked for, the first
  // kMaxStdHandleCalls of them in order, and how many calls there were.  It
  // answers 0, 1 and 2 for input, output and error.
  DWORD std_handles_asked[kMaxStdHandleCalls] = {};
  int std_handle_calls = 0;
  // It answers 1 for error too, as Windows does for a process started with
  // one handle for both.
  bool error_is_output = false;
  // ReadFile and WriteFile calls handed an OVERLAPPED: the layer's calls are
  // all synchronous.
  int overlapped_calls = 0;
  int last_error_calls = 0;
  // What GetFileType answers for a handle that is no device (a device is
  // FILE_TYPE_CHAR).
  DWORD other_file_type = FILE_TYPE_DISK;
  // The count that a ReadFile or WriteFile that fails reports.
  DWORD moved_by_failed_call = 0;
};
#endif

struct FakeOs {
  // The bytes that reads deliver, from any handle, in order: a copy of
  // what set_input was given.
  char input_bytes[kInputCapacity];
  std::size_t input_size = 0;
  std::size_t input_pos = 0;  // bytes delivered so far
  // At the end of the input, reads start over at its first byte instead of
  // finding the end.
  bool repeat_input = false;
  // Handles that the device test reports as character devices.
  bool device[kMaxHandles] = {};
  // Called inside each write, before it moves any byte: what a signal
  // handler would find of the program's state while the write is under way.
  void (*during_write)() = nullptr;

  FaultPlan read_plan;
  FaultPlan write_plan;
  FaultPlan device_plan;
  PlanProgress reads;
  PlanProgress writes;
  PlanProgress device_tests;

  // Every call that reached the layer, interrupted ones included.
  int read_calls = 0;
  int write_calls = 0;
  int fstat_calls = 0;
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_written = 0;

  // The first kMaxCalls calls, and the first kOutputCapacity bytes written,
  // to any handle; what did not fit is counted as lost.
  Call log[kMaxCalls];
  std::size_t log_size = 0;
  std::size_t calls_lost = 0;
  char output[kOutputCapacity];
  std::size_t output_size = 0;
  std::size_t output_lost = 0;
#if defined(_WIN32)
  WindowsCalls windows;
#endif

  // Copies the bytes to deliver; false when they do not fit.
  bool set_input(std::string_view bytes);
  std::string_view input() const { return {input_bytes, input_size}; }
  void set_device(int fd, bool is_device = true);

  // Every fault that the three plans fired.
  int faults() const { return reads.faults() + writes.faults() + device_tests.faults(); }

  // Starts over as a new FakeOs would.
  void clear();

  // For the platform's calls: log a call, keep written bytes, deliver input.
  void record(const Call& call);
  void keep_written(const void* bytes, std::size_t count);
  std::size_t deliver(void* buf, std::size_t at_most);
  bool is_device(int fd) const;

  // For assertions; these allocate.
  std::string written(int fd) const;                 // all bytes written to the handle, in order
  std::vector<std::string> writes_to(int fd) const;  // the bytes of each write that did not fail
  std::vector<std::size_t> read_requests() const;    // the count each read asked for
};

// Installs the fake while it lives: the entries of rtl::os_calls that read,
// write and test for a device go to `os`.  Puts back the table, and the fake, that it found.
class Installed {
 public:
  explicit Installed(FakeOs& os);
  ~Installed();
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  FakeOs* previous_;
  rtl::OsCalls previous_calls_;
};

}  // namespace fake_os
