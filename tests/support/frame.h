// Frame records and code addresses made up in memory, for the frame walk and
// the error report to read, and the plain backtrace line of an address.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "arch/frame_record.h"

namespace support {

// A frame record laid out as the processor's is (arch/frame_record.h): the
// caller's frame and the return address into the caller, each at its
// offset in words from the frame.  frame() is what a link holds and what
// the walk is given.
struct Frame {
  static constexpr int kFirstWord = std::min({0, rtl::kCallerFrameWord, rtl::kCallerAddrWord});
  static constexpr int kLastWord = std::max({0, rtl::kCallerFrameWord, rtl::kCallerAddrWord});
  static constexpr std::size_t kWords = kLastWord - kFirstWord + 1;

  Frame() = default;
  Frame(void* caller, void* return_address) {
    link() = caller;
    address() = return_address;
  }

  void* frame() { return &words[-kFirstWord]; }
  void*& link() { return words[rtl::kCallerFrameWord - kFirstWord]; }
  void*& address() { return words[rtl::kCallerAddrWord - kFirstWord]; }

  void* words[kWords];
};

// The frame of a record that would start at `memory`.
inline void* frame_at(void* memory) { return static_cast<void**>(memory) - Frame::kFirstWord; }

// NOLINTNEXTLINE(performance-no-int-to-ptr): tests make up code addresses on purpose
inline void* code_address(std::uintptr_t a) { return reinterpret_cast<void*>(a); }

// The return address stored in frame i of a chain: distinct, never nil.
inline std::uintptr_t return_address(std::size_t i) { return 0x400000 + 0x10 * i; }

// Links frames[0] -> frames[1] -> ... ; the last frame's link is `last_link`.
// Frames of an array climb, as the frames of a stack do towards its callers.
inline void link_chain(Frame* frames, std::size_t n, void* last_link) {
  for (std::size_t i = 0; i < n; ++i) {
    frames[i].link() = i + 1 < n ? frames[i + 1].frame() : last_link;
    frames[i].address() = code_address(return_address(i));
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
