// The memory a heap block really takes, for caches that bound their memory.
#pragma once
#include <cstddef>

// The bytes of memory a block of that size takes from the system: the
// tracked allocator's header and guards and its size class's rounding
// (a block past the largest class: the system heap's header and rounding
// besides). A cache that bounds its memory charges this, not the size it
// asked for.
size_t QXU_MemFootprint(size_t size);
