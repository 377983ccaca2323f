// The control record of a database: the one record of its Control table,
// whose NextRecId hands out the RecId of every new record of any table of
// that database. Ids are never reused.
#pragma once
#include "QX_Db.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Schema.h"

#include <cstdint>

class AP_ControlRec : public QX_Recordset {
 public:
  // Unopened; schema is the schema of the database it will be opened on.
  explicit AP_ControlRec(const QX_Schema& schema) : mSchema(schema) {}

  // Positions on the control record of the database file, creating it
  // (RecId 1, NextRecId 2) when the table is empty.
  void Open(QX_Status& status, const QX_Path& path);
  // The next record id of the database, counted on in the stored record;
  // -1 (the status says why) when storing failed. Safe across threads:
  // every control record of one file takes ids under that file's lock and
  // reads the stored counter afresh, so no two callers get the same id.
  int32_t NextRecId(QX_Status& status);
  // The first of count consecutive ids taken at once, as NextRecId takes
  // one; -1 on failure.
  int32_t ReserveRecIds(QX_Status& status, int32_t count);
  // Gives back the ids [first, end) of a reservation that were not used,
  // when the stored counter still stands at end (no one took ids since);
  // otherwise they stay a gap.
  void ReturnRecIds(QX_Status& status, int32_t first, int32_t end);

 private:
  using QX_Recordset::Open;
  // The open database file, whose lock orders the id takers of every
  // thread; unset (the status failed) when the recordset holds none.
  QX_Ref<QX_Db> FileOf(QX_Status& status);

  const QX_Schema& mSchema;
};
