// Reads a received transaction field by field through its SerializeOut, via
// a working buffer refilled piece by piece. Everything read comes from the
// peer: no field and no whole-transaction read grows without bound.
#pragma once
#include "QX_Buffer.h"
#include "QX_String.h"

#include <cstdint>

class QX_File;
class QX_Status;
class QX_Txn;

class QX_TxnReader {
 public:
  // The longest field text accepted: far above any name, state text or
  // message, far below what would strain memory.
  static const int32_t kMaxFieldLength = 64 * 1024;
  // The most a whole-transaction read (Init(-1)) takes into memory.
  static const int32_t kMaxWholeRead = 64 * 1024;
  // The window through which messages are read.
  static const int32_t kWindowSize = 5000;

  explicit QX_TxnReader(QX_Txn& txn);
  QX_TxnReader(const QX_TxnReader&) = delete;
  QX_TxnReader& operator=(const QX_TxnReader&) = delete;

  // A working buffer of size bytes, or of the whole transaction with -1, and
  // the first piece read into it. Each step returns status.Ok().
  bool Init(QX_Status& status, int32_t size);
  // The text up to the next field separator, which is consumed.
  bool ReadField(QX_Status& status, QX_String& text);
  // Decimal text: an optional sign and the leading digits, 0 without any.
  bool ReadLong(QX_Status& status, int32_t& value);
  // True when the field's first character is '1'.
  bool ReadFlag(QX_Status& status, bool& value);
  // Copies the next length bytes into an open file, or reads past them when
  // file is null; name is the file's name in the failure text.
  bool ReadToFile(QX_Status& status, QX_File* file, int32_t length, const QX_String& name);
  // The record separator, which must be the transaction's last byte.
  bool RecordEnd(QX_Status& status);

  // Bytes of the transaction not yet consumed.
  int32_t Remaining() const;

 private:
  bool Refill(QX_Status& status);

  QX_Txn& mTxn;
  int32_t mTxnLength;
  QX_Buffer mBuffer;
  int32_t mSize;
  // Offset in the transaction of the byte after the buffered piece.
  int32_t mNextOffset;
  int32_t mCursor;
  int32_t mFill;
};
