// An in-memory stand-in for the operating-system layer.  While a FakeOs
// lives, every read, write and device test of the run-time library goes to
// it: reads deliver `input`, writes are recorded call by call, and a fault
// plan makes chosen calls fail, fall short or be interrupted.  Its destructor
// puts the real system calls back.
#pragma once

#include <cerrno>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace fake_os {

// What happens to the calls of one kind (reads or writes), counted from 1.
struct FaultPlan {
  int fail_at = 0;          // this call fails with `error`; 0 for none
  bool fail_after = false;  // and so does every call after it
  int error = EIO;
  std::size_t max_bytes = 0;  // a call moves at most this many bytes; 0 for no limit
  int interrupt_at = 0;       // this call is first interrupted once (EINTR); 0 for none
  int stall_from = 0;         // from this call on, a call moves nothing and reports 0; 0 for none
};

struct Write {
  int fd;
  std::string bytes;
};

class FakeOs {
 public:
  FakeOs();
  ~FakeOs();
  FakeOs(const FakeOs&) = delete;
  FakeOs& operator=(const FakeOs&) = delete;

  // Bytes that reads deliver, from any handle, in order.
  std::string input;
  std::size_t input_pos = 0;
  // Handles that the device test reports as character devices.
  std::set<int> devices;

  FaultPlan read_plan;
  FaultPlan write_plan;

  // Every call that reached the layer, interrupted ones included.
  int read_calls = 0;
  int write_calls = 0;
  int fstat_calls = 0;
  std::vector<std::size_t> read_requests;  // the count each read asked for
  std::vector<Write> writes;               // bytes each successful write moved

  // All bytes written to a handle, in order.
  std::string written(int fd) const;

  // Starts over as a new FakeOs would: no input, devices, plans, calls or
  // writes.
  void clear();
};

}  // namespace fake_os
