// Memory that faults when read: two pages, the second of which is taken
// away, so that a frame chain that climbs from the first into the second
// makes the frame walk read a frame that cannot be read.
#pragma once

namespace unreadable_page {

struct Pages {
  void* readable = nullptr;    // the first page, readable and writable
  void* unreadable = nullptr;  // the page right above it
};

// Both nil when the memory cannot be had.
Pages take();
void give_back(const Pages& pages);

}  // namespace unreadable_page
