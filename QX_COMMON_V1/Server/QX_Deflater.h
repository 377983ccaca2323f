// Compresses one block at a time into exactly the bytes compress() makes of
// it (zlib format, default level), keeping one deflate state from block to
// block. compress() takes and frees some 270 KB of state on every call; under
// Wine's heap that can cost more than the compressing itself, most of it the
// system's time spent committing the memory again.
#pragma once
#include <zlib.h>

#include <cstdint>

class QX_Deflater {
 public:
  QX_Deflater();
  ~QX_Deflater();
  QX_Deflater(const QX_Deflater&) = delete;
  QX_Deflater& operator=(const QX_Deflater&) = delete;

  // compress()'s contract: packed holds the room on entry and the bytes made
  // on return. Z_OK, Z_BUF_ERROR (no room) or Z_MEM_ERROR (no state to be
  // had). The state is taken by the first call after End.
  int Compress(uint8_t* out, uLongf* packed, const uint8_t* in, uLong length);
  // Frees the state; at once when there is none.
  void End();

 private:
  z_stream mStream;
  bool mHasState;
};
