#include "QX_DbReadWindow.h"

#include "QX_File.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

#include <algorithm>
#include <cstring>

namespace {

bool SeekTo(QX_Status& status, QX_File& file, int64_t offset) {
  if (file.Seek(offset)) return true;
  status.SetDesc(QXU_Format("Seek to offset %lld failed in file '%s'", static_cast<long long>(offset),
                            file.GetPath().c_str()));
  return false;
}

}  // namespace

int32_t QX_DbReadWindow::Read(QX_Status& status, QX_File& file, int64_t offset, uint8_t* data, int32_t length) {
  if (!status.Ok() || length <= 0) return 0;
  if (length > kSize / 2) {
    if (!SeekTo(status, file, offset)) return 0;
    return file.Read(status, data, length);
  }
  if (offset < mStart || offset + length > mStart + mLength) {
    // A read that carries on from the bytes held walks through the file:
    // read far ahead. Any other takes what one read of the file's stream
    // buffer would have taken anyway, so a look-up pays nothing extra.
    const bool walking = mLength > 0 && offset >= mStart && offset <= mStart + mLength + kStep;
    const int32_t want = std::max(length, walking ? kSize : kStep);
    mBytes.resize(kSize);
    mStart = offset;
    mLength = 0;
    if (!SeekTo(status, file, offset)) return 0;
    mLength = file.Read(status, mBytes.data(), want);
    if (!status.Ok()) {
      mLength = 0;
      return 0;
    }
  }
  const int64_t available = std::max<int64_t>(0, mStart + mLength - offset);
  const int32_t count = static_cast<int32_t>(std::min<int64_t>(length, available));
  if (count > 0) memcpy(data, mBytes.data() + (offset - mStart), static_cast<size_t>(count));
  return count;
}

void QX_DbReadWindow::Drop() {
  mLength = 0;
  std::vector<uint8_t>().swap(mBytes);
}

void QX_DbReadWindow::Written(int64_t offset, int64_t length) {
  if (offset < mStart + mLength && offset + length > mStart) mLength = 0;
}
