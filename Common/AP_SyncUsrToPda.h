// A whole user database copied into a new device database ("Melvar.krv" of
// the current folder, where every device table lies): every record of every
// table, as a record of the device schema. Nothing in the program calls it;
// it makes a device database for a test or a fresh device by hand.
#pragma once
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Schema.h"

class QX_SchemaTable;
class QX_Status;

class AP_SyncUsrToPda : public QX_Object {
 public:
  AP_SyncUsrToPda(const QX_Schema& usrSchema, const QX_Schema& pdaSchema)
      : mUsrSchema(usrSchema), mPdaSchema(pdaSchema) {}

  // The device database is deleted first; no device table may be open.
  void Run(QX_Status& status, const QX_Path& usrDbPath);

 private:
  void CopyTable(QX_Status& status, const QX_Path& usrDbPath, QX_SchemaTable* usrTable, QX_SchemaTable* pdaTable);

  const QX_Schema& mUsrSchema;
  const QX_Schema& mPdaSchema;
};
