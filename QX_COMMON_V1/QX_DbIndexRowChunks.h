// An index row's entries as memory holds them between writes: a list of
// short sorted chunks with their first positions, so that an insert or a
// removal moves the entries of one chunk rather than half of the row, and a
// shift of every later entry's value (the distinct kinds store positions in
// their source row) adds to one number per later chunk. The row as the file
// holds it is the chunks' entries laid end to end (CopyTo).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class QX_DbIndexRowChunks {
 public:
  // A full chunk splits in two halves; a chunk that falls to a quarter of
  // this joins a neighbour when both fit in half of it, so chunks stay
  // between an eighth and all of it but for the last few.
  static const int32_t kChunkEntries = 512;
  // Entries a chunk's storage grows by when it is full.
  static const int32_t kGrowth = 32;

  void Assign(const int32_t* entries, int32_t count);
  // Writes the Count() entries in row order.
  void CopyTo(int32_t* entries) const;
  int32_t Count() const { return mCount; }
  int32_t At(int32_t position) const;
  void InsertAt(int32_t position, int32_t value);
  void RemoveAt(int32_t position);
  // A position holding the value, else -1: the rows kept in chunks hold each
  // value once, which is looked for from the chunk of the position from on
  // (where the caller expects it), then in the chunks before.
  int32_t PositionOf(int32_t value, int32_t from = 0) const;
  // The first of count entries equal to the value, else count. A removal
  // looks for its record id in rows of every record of the table, so sixteen
  // entries are compared at a time.
  static int32_t FindEntry(const int32_t* entries, int32_t count, int32_t value);
  // Adds delta to the value of every entry from the position on.
  void AddFrom(int32_t position, int32_t delta);

 private:
  struct Chunk {
    std::vector<int32_t> mEntries;
    // The position of its first entry in the row.
    int32_t mStart = 0;
    // Added to each stored entry to give its value.
    int32_t mDelta = 0;
    int32_t Value(int32_t i) const { return mEntries[static_cast<size_t>(i)] + mDelta; }
    int32_t Size() const { return static_cast<int32_t>(mEntries.size()); }
  };

  // The chunk that holds the position; the last one for the position past
  // the end.
  size_t ChunkOf(int32_t position) const;
  // The starts of the chunks from this one on, after a change before them.
  void Renumber(size_t from);
  // Joins the chunk with a neighbour when it has grown too small.
  void MergeSmall(size_t chunk);

  std::vector<Chunk> mChunks;
  int32_t mCount = 0;
  // The chunk ChunkOf found last: a search probes one chunk again and again
  // once it has narrowed to it, and a change works where its search ended.
  // Only a guess, checked at each use.
  mutable std::atomic<size_t> mLastChunk{0};
};
