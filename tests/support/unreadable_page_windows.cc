#include <windows.h>

#include <cstddef>

#include "tests/support/unreadable_page.h"

namespace unreadable_page {

namespace {

std::size_t page_size() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

}  // namespace

// The second page stays reserved but not committed: reading it is an
// access violation.
Pages take() {
  const std::size_t page = page_size();
  void* const pages = VirtualAlloc(nullptr, 2 * page, MEM_RESERVE, PAGE_NOACCESS);
  if (pages == nullptr) {
    return {};
  }
  if (VirtualAlloc(pages, page, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    VirtualFree(pages, 0, MEM_RELEASE);
    return {};
  }
  return Pages{pages, static_cast<char*>(pages) + page};
}

void give_back(const Pages& pages) { VirtualFree(pages.readable, 0, MEM_RELEASE); }

}  // namespace unreadable_page
