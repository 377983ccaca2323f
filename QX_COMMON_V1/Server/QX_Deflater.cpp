#include "QX_Deflater.h"

#include <cstring>

QX_Deflater::QX_Deflater() : mStream(), mHasState(false) {}

QX_Deflater::~QX_Deflater() { End(); }

int QX_Deflater::Compress(uint8_t* out, uLongf* packed, const uint8_t* in, uLong length) {
  if (!mHasState) {
    memset(&mStream, 0, sizeof(mStream));
    // compress()'s own settings: default level, window and memory level.
    const int result = deflateInit(&mStream, Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) return result;
    mHasState = true;
  } else {
    deflateReset(&mStream);
  }
  mStream.next_in = const_cast<Bytef*>(in);
  mStream.avail_in = static_cast<uInt>(length);
  mStream.next_out = out;
  mStream.avail_out = static_cast<uInt>(*packed);
  const int result = deflate(&mStream, Z_FINISH);
  *packed = static_cast<uLongf>(mStream.total_out);
  if (result == Z_STREAM_END) return Z_OK;
  // Out of room before the end, as compress() reports it.
  return result == Z_OK ? Z_BUF_ERROR : result;
}

void QX_Deflater::End() {
  if (!mHasState) return;
  deflateEnd(&mStream);
  mHasState = false;
}
