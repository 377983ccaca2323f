/*
 * Serves reads and edits by row position over a list of chunks. ChunkOf turns a position into a
 * chunk by the chunks' starts, so an edit that changes how many entries a chunk holds is followed
 * by Renumber for the chunks after it. An entry's value is its stored number plus its chunk's
 * delta, so code that puts a value into a chunk subtracts that chunk's delta first. InsertAt
 * splits a full chunk, while RemoveAt drops an emptied one or hands a small one to MergeSmall.
 */
#include "QX_DbIndexRowChunks.h"

#include "QX_Assert.h"

#include <algorithm>
#include <emmintrin.h>

void QX_DbIndexRowChunks::Assign(const int32_t* entries, int32_t count) {
  mChunks.clear();
  mCount = count;
  // Half full, so that the first inserts split nothing.
  const int32_t step = kChunkEntries / 2;
  // 600 entries become chunks of 256, 256 and 88 with starts 0, 256 and 512; an empty row gets no
  // chunk, and InsertAt makes the first.
  for (int32_t start = 0; start < count; start += step) {
    Chunk chunk;
    chunk.mStart = start;
    chunk.mEntries.assign(entries + start, entries + std::min(count, start + step));
    mChunks.push_back(std::move(chunk));
  }
}

void QX_DbIndexRowChunks::CopyTo(int32_t* entries) const {
  for (const Chunk& chunk : mChunks)
    for (int32_t i = 0; i < chunk.Size(); i++) *entries++ = chunk.Value(i);
}

size_t QX_DbIndexRowChunks::ChunkOf(int32_t position) const {
  const size_t last = mLastChunk.load(std::memory_order_relaxed);
  if (last < mChunks.size() && position >= mChunks[last].mStart &&
      (last + 1 == mChunks.size() || position < mChunks[last + 1].mStart))
    return last;
  // The first chunk that starts after the position follows the one wanted: with starts 0, 256 and
  // 512, position 300 stops at the third and gives the second. The list must not be empty, or the
  // subtraction below would wrap round.
  const auto after = std::upper_bound(mChunks.begin(), mChunks.end(), position,
                                      [](int32_t p, const Chunk& chunk) { return p < chunk.mStart; });
  const size_t found = static_cast<size_t>(after - mChunks.begin()) - 1;
  mLastChunk.store(found, std::memory_order_relaxed);
  return found;
}

int32_t QX_DbIndexRowChunks::At(int32_t position) const {
  QX_ASSERT(position >= 0 && position < mCount);
  const Chunk& chunk = mChunks[ChunkOf(position)];
  return chunk.Value(position - chunk.mStart);
}

// Each start comes from the chunk before it, so the chunk before this one must already have its
// right start.
void QX_DbIndexRowChunks::Renumber(size_t from) {
  for (size_t c = from; c < mChunks.size(); c++)
    mChunks[c].mStart = c == 0 ? 0 : mChunks[c - 1].mStart + mChunks[c - 1].Size();
}

void QX_DbIndexRowChunks::InsertAt(int32_t position, int32_t value) {
  QX_ASSERT(position >= 0 && position <= mCount);
  if (mChunks.empty()) mChunks.emplace_back();
  size_t c = ChunkOf(position);
  if (mChunks[c].Size() == kChunkEntries) {
    Chunk upper;
    // The upper half takes over stored numbers as they are, so it needs the same delta for them to
    // keep their values.
    upper.mDelta = mChunks[c].mDelta;
    std::vector<int32_t>& lower = mChunks[c].mEntries;
    upper.mEntries.assign(lower.begin() + kChunkEntries / 2, lower.end());
    lower.resize(kChunkEntries / 2);
    mChunks.insert(mChunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
    Renumber(c + 1);
    // A position right at the cut stays with the lower half: after a split of the chunk at 0,
    // position 256 is appended there, while 257 goes to offset 1 of the upper one.
    if (position > mChunks[c].mStart + mChunks[c].Size()) c++;
  }
  Chunk& chunk = mChunks[c];
  // Grown by a step rather than doubled: a row that a scope changes here and
  // there is held twice over (its bytes and these chunks) until the scope
  // ends, and most of its chunks take an entry or two.
  if (chunk.mEntries.size() == chunk.mEntries.capacity())
    chunk.mEntries.reserve(std::min<size_t>(kChunkEntries, chunk.mEntries.size() + kGrowth));
  chunk.mEntries.insert(chunk.mEntries.begin() + (position - chunk.mStart), value - chunk.mDelta);
  mCount++;
  Renumber(c + 1);
}

void QX_DbIndexRowChunks::RemoveAt(int32_t position) {
  QX_ASSERT(position >= 0 && position < mCount);
  const size_t c = ChunkOf(position);
  Chunk& chunk = mChunks[c];
  chunk.mEntries.erase(chunk.mEntries.begin() + (position - chunk.mStart));
  mCount--;
  if (chunk.mEntries.empty()) {
    mChunks.erase(mChunks.begin() + static_cast<std::ptrdiff_t>(c));
    // The chunk after the erased one now has its index, so renumbering starts at c itself.
    Renumber(c);
    return;
  }
  Renumber(c + 1);
  MergeSmall(c);
}

// Needs the starts in order already and keeps them so: the joined chunk has the start of the
// earlier one, and no later entry moves.
void QX_DbIndexRowChunks::MergeSmall(size_t c) {
  if (mChunks[c].Size() > kChunkEntries / 4) return;
  // The smaller neighbour, so that the joined chunk is the smaller too.
  size_t other = c;
  if (c > 0) other = c - 1;
  if (c + 1 < mChunks.size() && (other == c || mChunks[c + 1].Size() < mChunks[other].Size())) other = c + 1;
  // A chunk of 100 between neighbours of 200 and 140 picks the 140, and their 240 entries fit in
  // 256, so they join.
  if (other == c || mChunks[c].Size() + mChunks[other].Size() > kChunkEntries / 2) return;
  Chunk& into = mChunks[std::min(c, other)];
  const Chunk& from = mChunks[std::max(c, other)];
  into.mEntries.reserve(into.mEntries.size() + from.mEntries.size());
  // The two deltas may differ, so each entry is turned into its value and stored anew against the
  // receiving chunk's delta.
  for (int32_t i = 0; i < from.Size(); i++) into.mEntries.push_back(from.Value(i) - into.mDelta);
  mChunks.erase(mChunks.begin() + static_cast<std::ptrdiff_t>(std::max(c, other)));
}

int32_t QX_DbIndexRowChunks::PositionOf(int32_t value, int32_t from) const {
  // A start outside the row means a plain scan from the first chunk, and the second scan is then
  // empty.
  const size_t first = from > 0 && from < mCount ? ChunkOf(from) : 0;
  auto scan = [&](size_t begin, size_t end) {
    for (size_t c = begin; c < end; c++) {
      const Chunk& chunk = mChunks[c];
      const int32_t at = FindEntry(chunk.mEntries.data(), chunk.Size(), value - chunk.mDelta);
      if (at < chunk.Size()) return chunk.mStart + at;
    }
    return -1;
  };
  const int32_t found = scan(first, mChunks.size());
  return found >= 0 ? found : scan(0, first);
}

int32_t QX_DbIndexRowChunks::FindEntry(const int32_t* entries, int32_t count, int32_t value) {
  const __m128i wanted = _mm_set1_epi32(value);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i* block = reinterpret_cast<const __m128i*>(entries + i);
    const __m128i any = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi32(_mm_loadu_si128(block), wanted),
                     _mm_cmpeq_epi32(_mm_loadu_si128(block + 1), wanted)),
        _mm_or_si128(_mm_cmpeq_epi32(_mm_loadu_si128(block + 2), wanted),
                     _mm_cmpeq_epi32(_mm_loadu_si128(block + 3), wanted)));
    // A hit only ends the block loop; the loop below finds which entry it was and also covers a
    // tail shorter than sixteen. With the value at 21 of 40, it starts at 16.
    if (_mm_movemask_epi8(any)) break;
  }
  for (; i < count; i++)
    if (entries[i] == value) return i;
  return count;
}

void QX_DbIndexRowChunks::AddFrom(int32_t position, int32_t delta) {
  if (position >= mCount) return;
  const size_t c = ChunkOf(position);
  Chunk& chunk = mChunks[c];
  // Entries before the position share this chunk and must keep their values, so its delta cannot
  // be used. With starts 0 and 256, a shift from 250 rewrites six entries and then adds to the
  // later deltas.
  for (size_t i = static_cast<size_t>(position - chunk.mStart); i < chunk.mEntries.size(); i++)
    chunk.mEntries[i] += delta;
  for (size_t later = c + 1; later < mChunks.size(); later++) mChunks[later].mDelta += delta;
}
