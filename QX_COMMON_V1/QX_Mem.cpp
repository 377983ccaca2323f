#include "QX_Mem.h"
#include "QX_Log.h"
#include "QX_MemFootprint.h"
#include "QX_MemPool.h"
#include "QX_MessageBox.h"

#include <windows.h>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>

namespace {

const uint32_t kMagicLive = 0x07271970;
const uint32_t kMagicFreed = 0x09051965;
const uint8_t kGuard = 0xCC;
const size_t kGuardSize = 4;

struct BlockFields {
  uint32_t magic;
  uint32_t size;
  uint32_t number;
  uint32_t line;
  const char* file;
  BlockFields* older;
  BlockFields* newer;
};

// The header is padded so that header + leading guard keep the caller's data
// on a 16-byte boundary; the leading guard is the last four bytes of it.
const size_t kHeaderSize = (sizeof(BlockFields) + kGuardSize + 15) & ~size_t(15);

inline uint8_t* DataOf(BlockFields* b) { return reinterpret_cast<uint8_t*>(b) + kHeaderSize; }
inline BlockFields* HeaderOf(void* data) {
  return reinterpret_cast<BlockFields*>(static_cast<uint8_t*>(data) - kHeaderSize);
}

struct Stats : QX_MemStats {
  BlockFields* newest;
  BlockFields largest;
  BlockFields smallest;
  bool hasSmallest;
};

// Freed blocks wait here before they go back to the heap, so that a second
// release of a recent block still finds its "freed" stamp: the last
// kQuarantine of them, holding no more than kQuarantineBytes of data besides
// the newest. Without the bound on bytes, a run that frees large blocks (the
// records of a device upload with long texts) held a thousand of them; with
// a bound of 4 MB, the index rows a change of a large table let go stayed in
// the working set until four more megabytes were freed.
const int kQuarantine = 1024;
const int64_t kQuarantineBytes = 1 << 20;

Stats gStats;
// A spin lock: held for a few instructions per block, and Wine's slim
// reader/writer lock wakes waiters' addresses on every release, which cost
// a pull of many small blocks a third of its time.
std::atomic<bool> gLocked(false);
// Small blocks; a released one keeps its header but for the link, laid
// over the live-list pointer that a released block no longer uses.
QX_MemPool gPool(offsetof(BlockFields, older));

size_t RawSize(size_t size) { return kHeaderSize + size + kGuardSize; }

// Zeroes the data of a pooled block sixteen bytes at a time, up to the next
// multiple of sixteen (its class has room for that); the runtime's memset,
// called for every small block, took a fifth of the time of reading a
// large answer under Wine. The compiler would make the loop that call again
// (it took a fourteenth of a bulk load): its pattern matching is off here.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void ZeroData(uint8_t* data, size_t size) {
  const __m128i zero = _mm_setzero_si128();
  for (size_t i = 0; i < size; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(data + i), zero);
}
bool IsPooled(size_t size) { return RawSize(size) <= QX_MemPool::kLargest; }

// A ring, oldest first.
BlockFields* gQuarantine[kQuarantine];
int gQuarantineOldest;
int gQuarantineCount;
int64_t gQuarantineBytes;

class Guarded {
 public:
  Guarded() {
    while (gLocked.exchange(true, std::memory_order_acquire)) {
      for (int spins = 0; gLocked.load(std::memory_order_relaxed); ++spins) {
        if (spins < 100) {
          YieldProcessor();
        } else {
          SwitchToThread();
        }
      }
    }
  }
  ~Guarded() { gLocked.store(false, std::memory_order_release); }
};

bool GuardsIntact(BlockFields* b) {
  const uint8_t* data = DataOf(b);
  for (size_t i = 1; i <= kGuardSize; ++i)
    if (data[-static_cast<ptrdiff_t>(i)] != kGuard) return false;
  for (size_t i = 0; i < kGuardSize; ++i)
    if (data[b->size + i] != kGuard) return false;
  return true;
}

// Bytes readable from p up to the end of its memory region (0 when p cannot
// be read). Only the error paths and the report use it: it asks the system.
size_t ReadableSpan(const void* p) {
  MEMORY_BASIC_INFORMATION info;
  if (!VirtualQuery(p, &info, sizeof info)) return 0;
  if (info.State != MEM_COMMIT || (info.Protect & (PAGE_NOACCESS | PAGE_GUARD))) return 0;
  const uint8_t* end = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
  return static_cast<size_t>(end - static_cast<const uint8_t*>(p));
}

// One report line for a block; made into a caller's buffer so that it can be
// built under the lock and logged after it.
void DescribeBlock(char* out, size_t outSize, const BlockFields& b, const uint8_t* data) {
  char picture[21];
  size_t n = 0;
  if (data && ReadableSpan(data) >= (b.size < 20 ? b.size : 20)) {
    for (; n < 20 && n < b.size; ++n) picture[n] = isalnum(data[n]) ? static_cast<char>(data[n]) : '_';
  }
  picture[n] = 0;
  char file[261] = "<unreadable>";
  size_t span = b.file ? ReadableSpan(b.file) : 0;
  if (span > 0) {
    size_t i = 0;
    for (; i < 260 && i < span && b.file[i]; ++i) file[i] = b.file[i];
    file[i] = 0;
  }
  snprintf(out, outSize, "%s(%d) : memory leak : allocation #%d : %d bytes : picture \"%s\"", file,
           static_cast<int>(b.line), static_cast<int>(b.number), static_cast<int>(b.size), picture);
}

void ReportFreeError(const char* title, const char* blockLine) {
  QXU_Log("%s", title);
  QXU_Log("%s", blockLine);
}

}  // namespace

size_t QXU_MemFootprint(size_t size) {
  // The system heap puts a header of about 16 bytes before each block and
  // rounds it to 16.
  const size_t kSystemHeader = 16;
  return IsPooled(size) ? QX_MemPool::ClassSize(RawSize(size)) : kSystemHeader + ((RawSize(size) + 15) & ~size_t(15));
}

void* QXU_MemAlloc(size_t size, const char* file, int line) {
  if (size > 0xFFFFFFF0u - kHeaderSize - kGuardSize) return nullptr;
  void* raw = nullptr;
  if (!IsPooled(size)) {
    raw = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, RawSize(size));
    if (!raw) return nullptr;
  }
  Guarded lock;
  if (!raw) {
    raw = gPool.Take(RawSize(size));
    if (!raw) return nullptr;
    // Zero filled, as the heap's blocks are.
    ZeroData(DataOf(static_cast<BlockFields*>(raw)), size);
  }
  BlockFields* b = static_cast<BlockFields*>(raw);
  b->magic = kMagicLive;
  b->size = static_cast<uint32_t>(size);
  b->line = static_cast<uint32_t>(line);
  b->file = file;
  uint8_t* data = DataOf(b);
  memset(data - kGuardSize, kGuard, kGuardSize);
  memset(data + size, kGuard, kGuardSize);

  b->number = gStats.totalAllocations;
  b->older = gStats.newest;
  b->newer = nullptr;
  if (gStats.newest) gStats.newest->newer = b;
  gStats.newest = b;
  gStats.totalAllocations++;
  gStats.outstandingCount++;
  gStats.outstandingBytes += size;
  if (b->size > gStats.largest.size) gStats.largest = *b;
  if (!gStats.hasSmallest || b->size < gStats.smallest.size) {
    gStats.smallest = *b;
    gStats.hasSmallest = true;
  }
  if (gStats.outstandingBytes > gStats.highWater) gStats.highWater = gStats.outstandingBytes;
  return data;
}

void QXU_MemFree(void* data) {
  if (!data) return;
  BlockFields* b = HeaderOf(data);
  const char* error = nullptr;
  char line[512];
  // Blocks leaving the quarantine for the heap, linked through their
  // live-list pointer: an array of them on the stack made every release
  // probe two pages of it.
  BlockFields* evicted = nullptr;
  {
    Guarded lock;
    if (b->magic == kMagicFreed) {
      error = "Memory Error: Double free below:";
      gStats.doubleFrees++;
    } else if (b->magic == kMagicLive && GuardsIntact(b)) {
      if (b->newer) b->newer->older = b->older;
      if (b->older) b->older->newer = b->newer;
      if (gStats.newest == b) gStats.newest = b->older;
      gStats.outstandingCount--;
      gStats.outstandingBytes -= b->size;
      b->magic = kMagicFreed;
      // The oldest goes back to the pool, or to the heap once the lock is
      // let go.
      auto releaseOldest = [&evicted] {
        BlockFields* oldest = gQuarantine[gQuarantineOldest];
        gQuarantineOldest = (gQuarantineOldest + 1) % kQuarantine;
        gQuarantineCount--;
        gQuarantineBytes -= oldest->size;
        if (IsPooled(oldest->size)) {
          gPool.Give(oldest, RawSize(oldest->size));
        } else {
          oldest->older = evicted;
          evicted = oldest;
        }
      };
      if (gQuarantineCount == kQuarantine) releaseOldest();
      gQuarantine[(gQuarantineOldest + gQuarantineCount) % kQuarantine] = b;
      gQuarantineCount++;
      gQuarantineBytes += b->size;
      while (gQuarantineCount > 1 && gQuarantineBytes > kQuarantineBytes) releaseOldest();
    } else if (b->magic == kMagicLive) {
      error = "Memory Error: Buffer overrun below:";
      gStats.bufferOverruns++;
    } else {
      error = "Memory Error: Corrupt or unrecognized block below:";
      gStats.corruptBlocks++;
    }
    if (error) DescribeBlock(line, sizeof line, *b, static_cast<uint8_t*>(data));
  }
  // Outside the lock: the heap takes a lock of its own.
  while (evicted) {
    BlockFields* next = evicted->older;
    HeapFree(GetProcessHeap(), 0, evicted);
    evicted = next;
  }
  if (error) ReportFreeError(error, line);
}

void* QXU_Alloc(size_t size, const char* file, int line) { return QXU_MemAlloc(size, file, line); }
void QXU_Free(void* data) { QXU_MemFree(data); }

namespace {

QX_MemStats SnapshotLocked() {
  QX_MemStats s = gStats;
  s.largestSize = gStats.largest.size;
  s.largestNumber = gStats.largest.number;
  s.smallestSize = gStats.smallest.size;
  s.smallestNumber = gStats.smallest.number;
  return s;
}

const int kLineSize = 512;

}  // namespace

QX_MemStats QXU_MemGetStats() {
  Guarded lock;
  return SnapshotLocked();
}

void QXU_MemLogUsage() {
  QX_MemStats s = QXU_MemGetStats();
  QXU_Log("Memory in use: AllocationCount(%d) BytesUsage(%d)", s.outstandingCount,
          static_cast<int>(s.outstandingBytes));
}

void QXU_MemReport() {
  QX_MemStats s;
  BlockFields largest, smallest;
  {
    Guarded lock;
    s = SnapshotLocked();
    largest = gStats.largest;
    smallest = gStats.smallest;
  }
  // The live blocks' lines are made under the lock into a buffer taken
  // straight from the process heap, then logged after the lock is left.
  int capacity = s.outstandingCount + 64;
  char* lines = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(capacity) * kLineSize));
  int count = 0;
  if (lines) {
    Guarded lock;
    for (BlockFields* b = gStats.newest; b && count < capacity; b = b->older, ++count)
      DescribeBlock(lines + static_cast<size_t>(count) * kLineSize, kLineSize, *b, DataOf(b));
  }

  QXU_Log("%s", ".......................................");
  QXU_Log("%s", ".QX Library Memory Statistics");
  QXU_Log("%s", ".");
  QXU_Log(".Total Allocations:          %10d", static_cast<int>(s.totalAllocations));
  QXU_Log(".Memory Usage Highwater:     %10d", static_cast<int>(s.highWater));
  QXU_Log(".Largest Single Allocation:  %10d - Allocation #%d, %s(%d)", static_cast<int>(largest.size),
          static_cast<int>(largest.number), largest.file ? largest.file : "", static_cast<int>(largest.line));
  QXU_Log(".Smallest Single Allocation: %10d - Allocation #%d, %s(%d)", static_cast<int>(smallest.size),
          static_cast<int>(smallest.number), smallest.file ? smallest.file : "", static_cast<int>(smallest.line));
  QXU_Log("%s", ".");
  if (s.doubleFrees) QXU_Log(".Errors - Double Free:       %10d", s.doubleFrees);
  if (s.bufferOverruns) QXU_Log(".Errors - Buffer Overrun:    %10d", s.bufferOverruns);
  if (s.corruptBlocks) QXU_Log(".Errors - Corrupt Block:     %10d", s.corruptBlocks);
  if (s.outstandingCount > 0) {
    QXU_Log(".Outstanding Allocations:    %10d", s.outstandingCount);
    QXU_Log(".Outstanding Memory:         %10d", static_cast<int>(s.outstandingBytes));
    QXU_Log("%s", ".");
    for (int i = 0; i < count; ++i) QXU_Log("%s", lines + static_cast<size_t>(i) * kLineSize);
  }
  if (lines) HeapFree(GetProcessHeap(), 0, lines);
  if (s.outstandingCount > 0) {
    char text[200];
    snprintf(text, sizeof text, "%d Allocations\n%d Bytes\n%d Errors\n\nSee Log for Details", s.outstandingCount,
             static_cast<int>(s.outstandingBytes), s.doubleFrees + s.bufferOverruns + s.corruptBlocks);
    QXU_ShowMessage(text, "Memory Issues Found!", QXMB_OK);
  }
}

// Every allocation of the process, the runtime library's included, goes
// through the tracker; the plain operators record no source location.
void* operator new(size_t size) {
  void* p = QXU_MemAlloc(size, "<unknown file>", 0);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return QXU_MemAlloc(size, "<unknown file>", 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return QXU_MemAlloc(size, "<unknown file>", 0); }
// The library's operator answers null when the heap is exhausted, so that the
// constructor is skipped and the caller's null test sees the failure.
void* operator new(size_t size, const char* file, int line) noexcept { return QXU_MemAlloc(size, file, line); }
void* operator new[](size_t size, const char* file, int line) noexcept { return QXU_MemAlloc(size, file, line); }
void operator delete(void* data) noexcept { QXU_MemFree(data); }
void operator delete[](void* data) noexcept { QXU_MemFree(data); }
void operator delete(void* data, size_t) noexcept { QXU_MemFree(data); }
void operator delete[](void* data, size_t) noexcept { QXU_MemFree(data); }
void operator delete(void* data, const std::nothrow_t&) noexcept { QXU_MemFree(data); }
void operator delete[](void* data, const std::nothrow_t&) noexcept { QXU_MemFree(data); }
void operator delete(void* data, const char*, int) noexcept { QXU_MemFree(data); }
void operator delete[](void* data, const char*, int) noexcept { QXU_MemFree(data); }
