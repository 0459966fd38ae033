/*
 * Maps two pages in one call, which makes them adjacent, and unmaps the upper one so that reading
 * it faults.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

#include "tests/support/unreadable_page.h"

namespace unreadable_page {

namespace {

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

Pages take() {
  const std::size_t page = page_size();
  void* const pages =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    return {};
  }
  void* const second = static_cast<char*>(pages) + page;
  if (munmap(second, page) != 0) {
    munmap(pages, 2 * page);
    return {};
  }
  return Pages{pages, second};
}

// Only the first page is still mapped after take, so one page is released.
void give_back(const Pages& pages) { munmap(pages.readable, page_size()); }

}  // namespace unreadable_page
