// The tracked allocator: every heap block of the system comes from here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

void* QXU_MemAlloc(size_t size, const char* file, int line);
void QXU_MemFree(void* data);
void* QXU_Alloc(size_t size, const char* file, int line);
void QXU_Free(void* data);

void QXU_MemReport();
void QXU_MemLogUsage();

// A snapshot of the allocator's statistics.
struct QX_MemStats {
  uint32_t totalAllocations;
  int32_t outstandingCount;
  int64_t outstandingBytes;
  int64_t highWater;
  int32_t doubleFrees;
  int32_t bufferOverruns;
  int32_t corruptBlocks;
  uint32_t largestSize, largestNumber;
  uint32_t smallestSize, smallestNumber;
};
QX_MemStats QXU_MemGetStats();

// Placement form of the allocation operator that records the source location.
void* operator new(size_t size, const char* file, int line) noexcept;
void* operator new[](size_t size, const char* file, int line) noexcept;
void operator delete(void* data, const char* file, int line) noexcept;
void operator delete[](void* data, const char* file, int line) noexcept;

#define QX_NEW new (__FILE__, __LINE__)
#define QX_ALLOC(size) QXU_Alloc((size), __FILE__, __LINE__)
