/*
 * Stores a packet as a row of chunk files of fixed size and reads it back across their borders.
 * Write adds chunk records as the packet grows and opens each file when the first bytes reach it;
 * Read walks the chunks from the first, adding up their extents to find where each one starts.
 * With removal on, Read deletes files behind it as it goes, and the destructor removes what is
 * left.
 */
#include "QX_PktBufFile.h"

#include "QX_Assert.h"
#include "QX_Status.h"

QX_PktBufFile::QX_PktBufFile(const QX_Path& base_path, const char* mode, int32_t chunk_size, bool remove_when_read)
    : mChunkSize(chunk_size), mRemoveWhenRead(remove_when_read), mBasePath(base_path), mChunks(true), mMode(mode) {
  QX_ASSERT(chunk_size > 0);
}

QX_PktBufFile::~QX_PktBufFile() {
  for (int32_t i = 0; i < mChunks.Count(); ++i) RemoveChunkFile(mChunks.GetAt(i));
}

QX_Path QX_PktBufFile::ChunkPath(int32_t number) const {
  QX_Path path = mBasePath;
  // Numbers start at 1. The width of 2 only pads, so chunk 100 still gets a name of its own.
  path.AppendToName(QXU_Format("%02ld", static_cast<long>(number)).c_str());
  return path;
}

// Leaves extent as it is: Length() and the start of later chunks in Read depend on it after the
// file is gone. A file this buffer did not create is not deleted.
void QX_PktBufFile::RemoveChunkFile(Chunk* chunk) {
  chunk->valid = 0;
  if (!chunk->created) return;
  chunk->file.Remove();
  chunk->created = false;
}

bool QX_PktBufFile::Seek(QX_Status& status, Chunk* chunk, int32_t position) {
  if (chunk->file.Seek(position)) return true;
  status.SetDesc(QXU_Format("Unable to seek to %ld in file '%s'.", static_cast<long>(position),
                            chunk->file.GetPath().c_str()));
  return false;
}

int32_t QX_PktBufFile::Length() {
  int32_t length = 0;
  for (int32_t i = 0; i < mChunks.Count(); ++i) length += mChunks.GetAt(i)->extent;
  return length;
}

void QX_PktBufFile::Write(QX_Status& status, int32_t offset, const void* data, int32_t size) {
  if (!status.Ok() || size <= 0) return;
  QX_ASSERT(offset >= 0);
  // Rounds up, in 64 bits so that the sum cannot overflow. With chunks of 100, a write of 100
  // bytes at 250 gives 449 / 100 = 4 chunks.
  int32_t needed = static_cast<int32_t>((static_cast<int64_t>(offset) + size + mChunkSize - 1) / mChunkSize);
  while (mChunks.Count() < needed) {
    Chunk* chunk = QX_NEW Chunk();
    if (!chunk) {
      status.SetDesc("Out of memory for a packet file chunk.");
      return;
    }
    chunk->valid = 0;
    chunk->created = false;
    // A new chunk with others to follow covers its full size at once; the last one grows with the
    // bytes written.
    chunk->extent = mChunks.Count() + 1 < needed ? mChunkSize : 0;
    chunk->file.SetPath(ChunkPath(mChunks.Count() + 1));
    chunk->file.SetMode(mMode.c_str());
    mChunks.Add(chunk);
  }
  const uint8_t* next = static_cast<const uint8_t*>(data);
  int32_t index = offset / mChunkSize;
  int32_t position = offset % mChunkSize;
  while (size > 0) {
    Chunk* chunk = mChunks.GetAt(index);
    int32_t piece = mChunkSize - position < size ? mChunkSize - position : size;
    if (!chunk->file.IsOpen()) {
      // A chunk file is always new: one that exists belongs to someone else
      // (or was left by a crash) and is neither used nor overwritten.
      if (chunk->file.Exists()) {
        status.SetDesc(QXU_Format("The packet file '%s' exists already.", chunk->file.GetPath().c_str()));
        return;
      }
      chunk->file.Open(status);
      if (!status.Ok()) return;
      chunk->created = true;
    }
    if (!Seek(status, chunk, position)) return;
    chunk->file.Write(status, next, piece);
    if (!status.Ok()) return;
    // The highest end written so far: writing earlier bytes again does not lower it.
    if (position + piece > chunk->valid) chunk->valid = position + piece;
    if (chunk->valid > chunk->extent) chunk->extent = chunk->valid;
    next += piece;
    size -= piece;
    ++index;
    position = 0;
  }
}

int32_t QX_PktBufFile::Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) {
  if (!status.Ok() || size <= 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t delivered = 0;
  int32_t chunk_start = 0;
  for (int32_t i = 0; i < mChunks.Count() && delivered < size; ++i) {
    Chunk* chunk = mChunks.GetAt(i);
    int32_t chunk_end = chunk_start + chunk->extent;
    int32_t read_at = offset + delivered;
    if (chunk_end <= read_at) {
      if (mRemoveWhenRead) RemoveChunkFile(chunk);
      chunk_start = chunk_end;
      continue;
    }
    // With full chunks of 100, reading 50 bytes at 80 takes 20 from the first chunk, then 30 from
    // position 0 of the next.
    int32_t position = read_at - chunk_start;
    int32_t piece = chunk->extent - position < size - delivered ? chunk->extent - position : size - delivered;
    // Bytes never written, or whose file a forward read has already removed,
    // are not delivered.
    if (position >= chunk->valid || !chunk->file.IsOpen()) {
      if (mRemoveWhenRead) RemoveChunkFile(chunk);
      return delivered;
    }
    int32_t wanted = chunk->valid - position < piece ? chunk->valid - position : piece;
    if (!Seek(status, chunk, position)) return 0;
    int32_t got = chunk->file.Read(status, out + delivered, wanted);
    if (!status.Ok() || got != wanted) return 0;
    if (mRemoveWhenRead && position + got >= chunk->valid) RemoveChunkFile(chunk);
    delivered += got;
    // The chunk holds fewer bytes than it covers, so going on would close up the gap in the
    // caller's buffer.
    if (got < piece) return delivered;
    chunk_start = chunk_end;
  }
  return delivered;
}
