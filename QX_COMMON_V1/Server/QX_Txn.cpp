/*
 * Cuts a slice out of a serialised form as its elements are offered in order from the first one.
 * Take works out which part of an element falls into the slice, or just adds up lengths when
 * counting, and Bytes and FileSlice put that part at the cursor. A true result ends the caller's
 * walk.
 */
#include "QX_Txn.h"

#include "QX_File.h"
#include "QX_Status.h"

#include <cstring>

QX_Txn::Writer::Writer() : mCounting(true), mCount(0), mSkip(0), mStart(nullptr), mCursor(nullptr), mEnd(nullptr) {}

QX_Txn::Writer::Writer(int32_t offset, void* buffer, int32_t size)
    : mCounting(false),
      mCount(0),
      mSkip(offset < 0 ? 0 : offset),
      mStart(static_cast<char*>(buffer)),
      mCursor(static_cast<char*>(buffer)),
      mEnd(static_cast<char*>(buffer) + (size < 0 ? 0 : size)) {}

int32_t QX_Txn::Writer::Take(int32_t length, int32_t& from) {
  if (mCounting) {
    mCount += length;
    return 0;
  }
  // With 6 bytes to skip, an element of 4 is dropped whole and leaves 2; the next, of 5, starts at
  // its byte 2 and gives 3, or fewer if less room is left.
  if (mSkip >= length) {
    mSkip -= length;
    return 0;
  }
  from = mSkip;
  mSkip = 0;
  int32_t room = static_cast<int32_t>(mEnd - mCursor);
  return length - from < room ? length - from : room;
}

bool QX_Txn::Writer::Bytes(const char* data, int32_t length) {
  int32_t from = 0;
  int32_t count = Take(length, from);
  if (count > 0) memcpy(mCursor, data + from, count);
  mCursor += count;
  return Full();
}

bool QX_Txn::Writer::FileSlice(QX_Status& status, const QX_Path& path, int32_t length) {
  int32_t from = 0;
  int32_t count = Take(length, from);
  if (count == 0) return Full();
  QX_File file(path, "rb");
  file.Open(status);
  // True here stops the walk as a full buffer would; only status tells the two apart.
  if (!status.Ok()) return true;
  int32_t got = file.Seek(from) ? file.Read(status, mCursor, count) : -1;
  if (status.Ok() && got != count)
    status.SetDesc(QXU_Format("'%s' became shorter while it was being sent.", path.c_str()));
  if (!status.Ok()) return true;
  mCursor += count;
  return Full();
}

bool QX_Txn::Writer::Field(const QX_String& text, char separator) {
  if (!text.Find(separator)) return Text(text) || Char(separator);
  QX_String clean = text;
  clean.Replace(separator, kSeparatorStandIn);
  return Text(clean) || Char(separator);
}

QX_Txn::~QX_Txn() {}

void QX_Txn::Type(QX_Status&, QX_String& name) { Type(name); }

void QX_Txn::ReceivedFilePath(QX_Status&, QX_TxnFileSet&, QX_TxnFileEntry&) {}
