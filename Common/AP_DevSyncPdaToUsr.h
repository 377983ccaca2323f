// The device's side of an upload: writes the upload file from the device
// database ("Melvar.krv" in the current folder): the settings record, and
// every record made, changed or deleted on the device. Nothing in the
// desktop program calls it; tests and the test device client do.
#pragma once
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Schema.h"

class AP_TfrEntry;
class AP_OutputStream;
class QX_SchemaTable;
class QX_Status;

class AP_DevSyncPdaToUsr : public QX_Object {
 public:
  AP_DevSyncPdaToUsr(const QX_Schema& pdaSchema, const QX_Path& uploadPath)
      : mPdaSchema(pdaSchema), mUploadPath(uploadPath) {}

  // Written records have their flags cleared, except transactions the
  // device keeps open; afterwards the device's database-check rows,
  // inventory counts and received payments are gone.
  void SyncPdaToUsr(QX_Status& status);

 private:
  void WriteTable(QX_Status& status, QX_SchemaTable* table, AP_OutputStream& out, AP_TfrEntry& entry);

  const QX_Schema& mPdaSchema;
  QX_Path mUploadPath;
};
