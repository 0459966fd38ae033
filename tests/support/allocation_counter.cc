#include "tests/support/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "tests/support/allocation_counter_heap.h"

// The counts, and the global operator new and delete, the same on every
// platform; the C library's allocator is replaced by the platform's file
// (allocation_counter_posix.cc, allocation_counter_windows.cc), which notes
// each of its calls here.
namespace {

bool counting = false;
int heap_calls = 0;  // malloc, calloc, realloc and the aligned forms
int new_calls = 0;   // every form of operator new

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
  if (void* p = allocation_counter::aligned_allocate(size == 0 ? 1 : size,
                                                     static_cast<std::size_t>(alignment))) {
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace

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
void operator delete(void* p, std::align_val_t /*alignment*/) noexcept {
  allocation_counter::aligned_release(p);
}
void operator delete[](void* p, std::align_val_t /*alignment*/) noexcept {
  allocation_counter::aligned_release(p);
}
void operator delete(void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  allocation_counter::aligned_release(p);
}
void operator delete[](void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  allocation_counter::aligned_release(p);
}

namespace allocation_counter {

void note_heap_call() {
  if (counting) {
    ++heap_calls;
  }
}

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
