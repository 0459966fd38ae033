// What the allocation counter's platform file gives the shared part, and
// takes from it: the C library's allocator is replaced there, each of its
// calls noted here; the aligned operator new and delete use the platform's
// aligned allocation.
#pragma once

#include <cstddef>

namespace allocation_counter {

// Counts one call of the C library's allocator, while counting is on.
void note_heap_call();

// Memory of `size` bytes at a multiple of `alignment`, noted as a heap
// call; null when there is none.  Released by aligned_release alone.
void* aligned_allocate(std::size_t size, std::size_t alignment);
void aligned_release(void* p);

}  // namespace allocation_counter
