/*
 * Writes a ping request as its type name alone and reads that single field back.
 */
#include "AP_TxnPingReq.h"

#include "QX_TxnReader.h"

bool AP_TxnPingReq::WriteFields(Writer& writer) { return Field(writer, TypeName()); }

void AP_TxnPingReq::SerializeIn(QX_Status& status, QX_Txn& txn) {
  QX_TxnReader reader(txn);
  QX_String type;
  if (reader.Init(status, QX_TxnReader::kWindowSize)) reader.ReadField(status, type);
}
