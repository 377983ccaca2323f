/*
 * Writes a ping answer as its type name followed by the error text, and reads both in that order.
 */
#include "AP_TxnPingResp.h"

#include "QX_TxnReader.h"

bool AP_TxnPingResp::WriteFields(Writer& writer) { return Field(writer, TypeName()) || Field(writer, mError); }

void AP_TxnPingResp::SerializeIn(QX_Status& status, QX_Txn& txn) {
  QX_TxnReader reader(txn);
  QX_String type;
  if (reader.Init(status, QX_TxnReader::kWindowSize) && reader.ReadField(status, type))
    reader.ReadField(status, mError);
}
