#include "tests/support/allocation_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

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

namespace {

bool counting = false;
int heap_calls = 0;  // malloc, calloc, realloc and the aligned forms
int new_calls = 0;   // every form of operator new

void note_heap_call() {
  if (counting) {
    ++heap_calls;
  }
}

void* counted_new(std::size_t size) {
  if (counting) {
    ++new_calls;
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* counted_aligned_new(std::size_t size, std::align_val_t alignment) {
  if (counting) {
    ++new_calls;
  }
  if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
    note_heap_call();
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace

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

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  if (counting) {
    ++new_calls;
  }
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return counted_aligned_new(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return counted_aligned_new(size, alignment);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t /*alignment*/) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t /*alignment*/) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(p);
}

namespace allocation_counter {

void start() {
  heap_calls = 0;
  new_calls = 0;
  counting = true;
}

Counts stop() {
  counting = false;
  return Counts{heap_calls, new_calls};
}

}  // namespace allocation_counter
