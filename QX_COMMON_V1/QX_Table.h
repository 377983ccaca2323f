// The abstract source of the records of one schema table; the table layer
// gives the real behaviour.
#pragma once
#include "QX_Object.h"

class QX_Filter;
class QX_Record;
class QX_RecordIter;
class QX_SchemaTable;
class QX_Status;

class QX_Table : public QX_Object {
  QX_DECLARE_TYPE(QX_Table, QX_Object)

 public:
  QX_Table() : mSchemaTable(nullptr) {}
  QX_Table(const QX_Table&) = delete;
  QX_Table& operator=(const QX_Table&) = delete;

  virtual void Delete(QX_Status&, QX_Record*) {}
  virtual void Insert(QX_Status&, QX_Record*) {}
  virtual void Update(QX_Status&, QX_Record*) {}
  virtual QX_RecordIter* CreateRecordIter(QX_Status&, QX_Filter*) { return nullptr; }
  // Set once.
  virtual void SetSchemaTable(QX_SchemaTable* schema_table);

  QX_SchemaTable* SchemaTable() const { return mSchemaTable; }

 protected:
  QX_SchemaTable* mSchemaTable;
};
