/*
 * Presents a received packet as a transaction by passing length and reads straight to the packet
 * buffer. The type name is cut from the packet's first bytes without moving any read position, so
 * a worker can ask for it before reading the fields.
 */
#include "QX_TxnPktBuf.h"

#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_PktBuf.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

#include <cstring>

QX_TxnPktBuf::~QX_TxnPktBuf() {
  if (mOwner) delete mPkt;
}

void QX_TxnPktBuf::Type(QX_Status& status, QX_String& name) {
  name = "";
  char head[kTypeWindow];
  int32_t got = mPkt->Read(status, 0, head, kTypeWindow);
  if (!status.Ok() || got <= 0) return;
  // For "TxnReset" and its separator the distance is 8, so 8 characters are taken. Without a
  // separator in the window, all the bytes read become the name.
  const char* separator = static_cast<const char*>(memchr(head, FieldSep(), got));
  name = QXU_StringFromChars(head, separator ? static_cast<int32_t>(separator - head) : got);
}

void QX_TxnPktBuf::Type(QX_String& name) {
  QX_ASSERT(false);
  QXU_Log("QX_TxnPktBuf::Type() called; s/be QX_TxnPktBuf::Type(status)");
  QX_Status status;
  Type(status, name);
}

int32_t QX_TxnPktBuf::Length() { return mPkt->Length(); }

int32_t QX_TxnPktBuf::SerializeOut(QX_Status& status, int32_t offset, void* buffer, int32_t size) {
  return mPkt->Read(status, offset, buffer, size);
}
