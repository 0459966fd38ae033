// Counts every allocation of the process while it is switched on.
//
// Linking the allocation_counter library into a test program replaces
// malloc and its relatives for the whole process (the program's definitions
// take precedence over the C library's, also for the C library's own
// internal calls; allocation_counter_posix.cc, allocation_counter_windows.cc),
// handing each call on to the C library's allocator, and it replaces the
// global operator new and delete (allocation_counter.cc).  Counting is on
// only around the code under test, so the test framework's own allocations
// do not count.  The sanitizers bring allocators of their own, so their
// build leaves such programs out.
#pragma once

namespace allocation_counter {

struct Counts {
  int heap;  // malloc, calloc, realloc and the aligned forms
  int news;  // every form of operator new
};

void start();
Counts stop();

// Runs `work` with counting on and returns what it allocated.
template <typename Work>
Counts count(Work work) {
  start();
  work();
  return stop();
}

}  // namespace allocation_counter
