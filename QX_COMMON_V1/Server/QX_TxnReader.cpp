/*
 * Reads a transaction in sequence through one working buffer. Init loads the first piece and must
 * succeed before any read; the field, file and record-end reads then move mCursor through the
 * buffer and call Refill when it is used up. A failed status makes every later read fail too, so a
 * caller may chain reads and look at the status once.
 */
#include "QX_TxnReader.h"

#include "QX_File.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "QX_Txn.h"

#include <cstring>

QX_TxnReader::QX_TxnReader(QX_Txn& txn)
    : mTxn(txn), mTxnLength(0), mSize(0), mNextOffset(0), mCursor(0), mFill(0) {}

bool QX_TxnReader::Init(QX_Status& status, int32_t size) {
  if (!status.Ok()) return false;
  mTxnLength = mTxn.Length();
  const bool whole = size == -1;
  if (whole) {
    if (mTxnLength > kMaxWholeRead) {
      status.SetDesc(QXU_Format("SERIALIZE_FROM_BUF_INIT() failed; %ld bytes exceed the limit of %ld.",
                                static_cast<long>(mTxnLength), static_cast<long>(kMaxWholeRead)));
      return false;
    }
    size = mTxnLength;
  }
  // An empty transaction still gets a buffer, so that reads fail cleanly.
  if (size < 1) size = 1;
  if (!mBuffer.Reserve(size, false)) {
    status.SetDesc("SERIALIZE_FROM_BUF_INIT() failed; out of memory.");
    return false;
  }
  mSize = size;
  mNextOffset = 0;
  mCursor = mFill = 0;
  Refill(status);
  if (!status.Ok()) return false;
  // The whole transaction has to arrive in the first read here. With a smaller window a short
  // piece is fine, because Refill continues from mNextOffset.
  if (whole && mFill < mTxnLength) {
    status.SetDesc("SERIALIZE_FROM_BUF_INIT() failed length text on txn->Read().");
    return false;
  }
  return true;
}

// Overwrites the buffer from its start, so it may be called only when mCursor has reached mFill;
// unread bytes would be lost otherwise. At the transaction's end it returns false and leaves the
// status ok, so callers set their own error. With 12000 bytes and a window of 5000, the pieces are
// 5000, 5000 and 2000.
bool QX_TxnReader::Refill(QX_Status& status) {
  if (!status.Ok() || mNextOffset >= mTxnLength) return false;
  int32_t want = mTxnLength - mNextOffset < mSize ? mTxnLength - mNextOffset : mSize;
  int32_t got = mTxn.SerializeOut(status, mNextOffset, mBuffer.Data(), want);
  if (!status.Ok() || got <= 0) return false;
  mNextOffset += got;
  mCursor = 0;
  mFill = got;
  return true;
}

// Unread bytes outside the buffer plus those still in it: 12000 bytes, 5000 loaded and 1200
// consumed give 7000 + 3800 = 10800.
int32_t QX_TxnReader::Remaining() const { return mTxnLength - mNextOffset + (mFill - mCursor); }

bool QX_TxnReader::ReadField(QX_Status& status, QX_String& text) {
  text = "";
  if (!status.Ok()) return false;
  const char separator = mTxn.FieldSep();
  for (;;) {
    const char* start = reinterpret_cast<const char*>(mBuffer.Data()) + mCursor;
    const char* found = static_cast<const char*>(memchr(start, separator, mFill - mCursor));
    int32_t count = found ? static_cast<int32_t>(found - start) : mFill - mCursor;
    // Checked before the text grows, so a field spread over many pieces stops at the limit;
    // exactly 65536 bytes still pass.
    if (text.Length() + count > kMaxFieldLength) {
      status.SetDesc(QXU_Format("SERIALIZE_FROM_BUF_TO_STRING() failed; field longer than %ld bytes.",
                                static_cast<long>(kMaxFieldLength)));
      return false;
    }
    if (count > 0) text += QXU_StringFromChars(start, count);
    mCursor += count;
    if (found) {
      ++mCursor;
      return true;
    }
    if (!Refill(status)) {
      status.KeepFirstError("SERIALIZE_FROM_BUF_TO_STRING() failed; Field separator not found.");
      return false;
    }
  }
}

bool QX_TxnReader::ReadLong(QX_Status& status, int32_t& value) {
  QX_String text;
  if (!ReadField(status, text)) return false;
  value = QXU_StringToLong(text.c_str());
  return true;
}

bool QX_TxnReader::ReadFlag(QX_Status& status, bool& value) {
  QX_String text;
  if (!ReadField(status, text)) return false;
  value = text.Length() > 0 && text.c_str()[0] == '1';
  return true;
}

// The cursor advances even with no file, which keeps the next file's bytes or the record end in
// the right place. With 1000 bytes buffered and a length of 6000, it takes 1000 first and the rest
// after refilling.
bool QX_TxnReader::ReadToFile(QX_Status& status, QX_File* file, int32_t length, const QX_String& name) {
  while (status.Ok() && length > 0) {
    if (mCursor == mFill && !Refill(status)) {
      status.KeepFirstError(QXU_Format("SERIALIZE_FROM_BUF_TO_FILE(%s) failed; Insufficient bytes", name.c_str()));
      return false;
    }
    int32_t count = mFill - mCursor < length ? mFill - mCursor : length;
    if (file) file->Write(status, mBuffer.Data() + mCursor, count);
    mCursor += count;
    length -= count;
  }
  return status.Ok();
}

bool QX_TxnReader::RecordEnd(QX_Status& status) {
  if (!status.Ok()) return false;
  // The refill must come first: at the end of a piece mCursor lies behind the last valid byte.
  if ((mCursor == mFill && !Refill(status)) || mBuffer.Data()[mCursor] != static_cast<uint8_t>(mTxn.RecordSep())) {
    status.KeepFirstError("SERIALIZE_FROM_BUF_RECORD_END() failed; record separator expected.");
    return false;
  }
  ++mCursor;
  if (Remaining() != 0) {
    status.SetDesc("SERIALIZE_FROM_BUF_RECORD_END() failed; extra data in txn.");
    return false;
  }
  return true;
}
