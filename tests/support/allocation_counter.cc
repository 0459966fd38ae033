#include "tests/support/allocation_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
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

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  note_heap_call();
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) noexcept {
  note_heap_call();
  return __libc_realloc(p, size);
}

extern "C" void free(void* p) noexcept { __libc_free(p); }

extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *out = p;
  return 0;
}

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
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
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
