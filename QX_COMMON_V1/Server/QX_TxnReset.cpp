/*
 * Writes and reads the reset transaction, which is 10 bytes long: the 8 of "TxnReset" and two
 * separators.
 */
#include "QX_TxnReset.h"

#include "QX_Assert.h"
#include "QX_Status.h"
#include "QX_TxnReader.h"

#include <cstring>

int32_t QX_TxnReset::Length() { return static_cast<int32_t>(strlen(TypeName())) + 2; }

int32_t QX_TxnReset::SerializeOut(QX_Status&, int32_t offset, void* buffer, int32_t size) {
  Writer writer(offset, buffer, size);
  // Field returns true once the slice is full; the record separator then belongs to a later slice.
  if (!writer.Field(TypeName(), FieldSep())) writer.Char(RecordSep());
  return writer.Written();
}

void QX_TxnReset::SerializeIn(QX_Status& status, QX_Txn& txn) {
  QX_TxnReader reader(txn);
  QX_String type;
  if (!reader.Init(status, -1) || !reader.ReadField(status, type)) return;
  QX_ASSERT(type == TypeName());
  reader.RecordEnd(status);
}
