/*
 * Writes and reads the answer to a logon: message, server time, new-database flag and transfer
 * state, then the attached files. WriteFields and SerializeIn must keep the same field order,
 * since the values are read by position.
 */
#include "AP_TxnLogonResp.h"

#include "QX_Status.h"
#include "QX_TxnReader.h"

// The server time starts as the moment the answer is created.
AP_TxnLogonResp::AP_TxnLogonResp() : QX_TxnWithFiles(true), mServerTime(QXU_TimeNow()), mUsrDbNew(false) {}

bool AP_TxnLogonResp::WriteFields(Writer& writer) {
  return Field(writer, TypeName()) || LongField(writer, TypeId()) || Field(writer, mMessage) ||
         LongField(writer, mServerTime.GetTime()) || FlagField(writer, mUsrDbNew) ||
         Field(writer, mTfrStateServer.ToString());
}

void AP_TxnLogonResp::SerializeIn(QX_Status& status, QX_Txn& txn) {
  QX_TxnReader reader(txn);
  QX_String type, state;
  int32_t type_id = 0, server_time = 0;
  if (!reader.Init(status, QX_TxnReader::kWindowSize) || !reader.ReadField(status, type) ||
      !reader.ReadLong(status, type_id) || !reader.ReadField(status, mMessage) ||
      !reader.ReadLong(status, server_time))
    return;
  mServerTime = server_time;
  if (!reader.ReadFlag(status, mUsrDbNew) || !reader.ReadField(status, state)) return;
  mTfrStateServer.FromString(status, state.c_str());
  // The file set follows the last field, so it is read only once the state has parsed.
  if (status.Ok()) mFileSet.SerializeIn(status, reader);
}
