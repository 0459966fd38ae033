// The allocation counter on Windows.  mingw-w64 programs allocate through
// msvcrt.dll: the program's own malloc and its relatives take the place of
// the imports, and hand each call on to msvcrt.dll's entry, found by name
// (naming the import itself would bring in the import's own definition of
// malloc).  Allocations that msvcrt.dll makes inside itself (its strdup)
// never pass through the program and are not seen; nor do calls of
// _aligned_malloc, which the headers declare as an import, so the aligned
// operator new counts its own.
#include <windows.h>

#include <cstddef>

#include "tests/support/allocation_counter_heap.h"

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

using allocation_counter::note_heap_call;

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

namespace allocation_counter {

void* aligned_allocate(std::size_t size, std::size_t alignment) {
  note_heap_call();
  return crt(crt_aligned_malloc, "_aligned_malloc")(size, alignment);
}

void aligned_release(void* p) { crt(crt_aligned_free, "_aligned_free")(p); }

}  // namespace allocation_counter
