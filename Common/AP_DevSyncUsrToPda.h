// The device's side of a download: applies the entries of a download stream
// to the device database ("Melvar.krv" in the current folder). Nothing in
// the desktop program calls it; tests and the test device client do.
#pragma once
#include "QX_Object.h"
#include "QX_Schema.h"

class AP_InputStream;
class QX_Status;

class AP_DevSyncUsrToPda : public QX_Object {
 public:
  AP_DevSyncUsrToPda(const QX_Schema& pdaSchema, AP_InputStream& in) : mPdaSchema(pdaSchema), mIn(in) {}

  // Header flag 0x01 adds the record, 0x04 deletes the record of that
  // RecId, anything else overwrites it. A record to change that the device
  // lacks, a Control entry and a damaged entry stop the apply.
  void SyncUsrToPda(QX_Status& status);

 private:
  const QX_Schema& mPdaSchema;
  AP_InputStream& mIn;
};
