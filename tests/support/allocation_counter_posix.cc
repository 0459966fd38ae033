// The allocation counter's replacement of the C library's allocator on
// glibc: each call is noted and handed on to glibc's own entry points.
#include <cerrno>
#include <cstddef>

#include "tests/support/allocation_counter_heap.h"

// glibc's own allocator entry points, which the replacements below forward to.
extern "C" {
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's name
void* __libc_malloc(std::size_t size);
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's name
void* __libc_calloc(std::size_t nmemb, std::size_t size);
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's name
void* __libc_realloc(void* ptr, std::size_t size);
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's name
void* __libc_memalign(std::size_t alignment, std::size_t size);
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's name
void __libc_free(void* ptr);
}

using allocation_counter::note_heap_call;

extern "C" void* malloc(std::size_t size) noexcept {
  note_heap_call();
  return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t nmemb, std::size_t size) noexcept {
  note_heap_call();
  return __libc_calloc(nmemb, size);
}

extern "C" void* realloc(void* ptr, std::size_t size) noexcept {
  note_heap_call();
  return __libc_realloc(ptr, size);
}

extern "C" void free(void* ptr) noexcept { __libc_free(ptr); }

extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** memptr, std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *memptr = p;
  return 0;
}

namespace allocation_counter {

void* aligned_allocate(std::size_t size, std::size_t alignment) {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

void aligned_release(void* p) { __libc_free(p); }

}  // namespace allocation_counter
