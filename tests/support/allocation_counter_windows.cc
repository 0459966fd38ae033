// The allocation counter on Windows.  mingw-w64 programs allocate through
// msvcrt.dll: the program's own malloc and its relatives take the place of
// the imports, and hand each call on to msvcrt.dll's entry, found by name
// (naming the import itself would bring in the import's own definition of
// malloc).  Allocations that msvcrt.dll makes inside itself (its strdup)
// never pass through the program and are not seen; nor do calls of
// _aligned_malloc, which the headers declare as an import, so the aligned
// operator new counts its own.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "tests/support/allocation_counter.h"

namespace {

// msvcrt.dll's entry `name`, looked up at its first use: allocations come
// before any static initialiser of this file could run.
template <typename Function>
Function crt(Function& entry, const char* name) {
  if (entry == nullptr) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): GetProcAddress's way
    entry = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), name)));
  }
  return entry;
}

void* (*crt_malloc)(std::size_t) = nullptr;
void* (*crt_calloc)(std::size_t, std::size_t) = nullptr;
void* (*crt_realloc)(void*, std::size_t) = nullptr;
void (*crt_free)(void*) = nullptr;
void* (*crt_aligned_malloc)(std::size_t, std::size_t) = nullptr;
void (*crt_aligned_free)(void*) = nullptr;

}  // namespace

namespace {

bool counting = false;
int heap_calls = 0;  // malloc, calloc, realloc and the aligned operator new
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
  note_heap_call();
  if (void* p = crt(crt_aligned_malloc, "_aligned_malloc")(size == 0 ? 1 : size,
                                                           static_cast<std::size_t>(alignment))) {
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  note_heap_call();
  return crt(crt_malloc, "malloc")(size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C standard's names
extern "C" void* calloc(std::size_t nmemb, std::size_t size) {
  note_heap_call();
  return crt(crt_calloc, "calloc")(nmemb, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C standard's names
extern "C" void* realloc(void* ptr, std::size_t size) {
  note_heap_call();
  return crt(crt_realloc, "realloc")(ptr, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C standard's names
extern "C" void free(void* ptr) { crt(crt_free, "free")(ptr); }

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
  crt(crt_aligned_free, "_aligned_free")(p);
}
void operator delete[](void* p, std::align_val_t /*alignment*/) noexcept {
  crt(crt_aligned_free, "_aligned_free")(p);
}
void operator delete(void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  crt(crt_aligned_free, "_aligned_free")(p);
}
void operator delete[](void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  crt(crt_aligned_free, "_aligned_free")(p);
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
