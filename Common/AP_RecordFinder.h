// Records of one database found by the value of one int32 field, with the
// recordsets kept open between look-ups: the merge stages map thousands of
// references through the same few parent tables.
#pragma once
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"

#include <cstdint>
#include <map>
#include <utility>

class QX_Record;
class QX_SchemaField;
class QX_SchemaTable;
class QX_Status;

class AP_RecordFinder {
 public:
  explicit AP_RecordFinder(const QX_Path& path) : mPath(path) {}

  // The record whose field holds value, or null (also when the status
  // failed). RecId and Svr_RecId are found through their indexes; other
  // fields, rare parent keys without an index, by reading the table.
  QX_Record* Find(QX_Status& status, QX_SchemaTable* table, const QX_SchemaField* field, int32_t value);

 private:
  QX_Path mPath;
  std::map<std::pair<QX_SchemaTable*, const QX_SchemaField*>, QX_Ref<QX_Recordset>> mOpen;
};
