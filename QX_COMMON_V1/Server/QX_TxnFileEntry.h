// One file of a transaction's file set.
#pragma once
#include "QX_Path.h"

#include <cstdint>

class QX_TxnFileEntry {
 public:
  QX_TxnFileEntry() : mLength(-1) {}

  int32_t mLength;      // bytes; -1 until known
  QX_Path mSourcePath;  // the file on the sending side
  QX_Path mName;        // the name under which the sender offers it
  // Receiving side: where the owner wants it stored; empty: not stored. Only
  // the owner sets it, from names it builds itself.
  QX_Path mLocalPath;
  // Receiving side: where its bytes arrive until the transaction is whole.
  QX_Path mTempPath;
};
