// A large packet spread over chunk files, so that it never stays whole in
// memory. Chunk n of base path "Dir\FilePktBuf.tmp" is "Dir\FilePktBufNN.tmp"
// (NN from 01). With removal on, a chunk's file goes as soon as its bytes have
// been read: such a buffer is read once, from the start forward.
#pragma once
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_PktBuf.h"
#include "QX_PtrArrayT.h"
#include "QX_String.h"

class QX_PktBufFile : public QX_PktBuf {
 public:
  QX_PktBufFile(const QX_Path& base_path, const char* mode, int32_t chunk_size, bool remove_when_read);
  // Closes and removes every chunk file that still exists.
  ~QX_PktBufFile() override;

  int32_t Length() override;
  int32_t Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) override;
  void Write(QX_Status& status, int32_t offset, const void* data, int32_t size) override;

  int32_t ChunkCount() const { return mChunks.Count(); }
  QX_Path ChunkPath(int32_t number) const;

 private:
  struct Chunk {
    int32_t valid;   // bytes written into its file
    int32_t extent;  // bytes of the packet it covers
    bool created;    // its file was made by this buffer, which removes it
    QX_File file;
  };
  void RemoveChunkFile(Chunk* chunk);
  bool Seek(QX_Status& status, Chunk* chunk, int32_t position);

  int32_t mChunkSize;
  bool mRemoveWhenRead;
  QX_Path mBasePath;
  QX_PtrArrayT<Chunk> mChunks;
  QX_String mMode;
};
