// Frame records and code addresses made up in memory, for the frame walk and
// the error report to read, and the plain backtrace line of an address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace support {

// Laid out as the frame-pointer record is: the caller's frame, then the
// return address into the caller.
struct Frame {
  void* link;
  void* address;
};

// NOLINTNEXTLINE(performance-no-int-to-ptr): tests make up code addresses on purpose
inline void* code_address(std::uintptr_t a) { return reinterpret_cast<void*>(a); }

// The return address stored in frame i of a chain: distinct, never nil.
inline std::uintptr_t return_address(std::size_t i) { return 0x400000 + 0x10 * i; }

// Links frames[0] -> frames[1] -> ... ; the last frame's link is `last_link`.
// Frames of an array climb, as the frames of a stack do towards its callers.
inline void link_chain(Frame* frames, std::size_t n, void* last_link) {
  for (std::size_t i = 0; i < n; ++i) {
    frames[i].link = i + 1 < n ? static_cast<void*>(&frames[i + 1]) : last_link;
    frames[i].address = code_address(return_address(i));
  }
}

// The plain backtrace line of an address, spelt out independently of the
// library: "  $" and one upper-case hex digit for each 4 bits of a pointer.
inline std::string plain_line(std::uintptr_t address) {
  char digits[2 * sizeof(void*) + 1];
  (void)std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                      static_cast<unsigned long long>(address));
  return std::string("  $") + digits;
}

// The plain lines, each ended by CR LF, of `count` frames of a chain linked
// by link_chain, from frame `first` on.
inline std::string chain_lines(std::size_t first, std::size_t count) {
  std::string all;
  for (std::size_t i = first; i < first + count; ++i) {
    all += plain_line(return_address(i)) + "\r\n";
  }
  return all;
}

}  // namespace support
