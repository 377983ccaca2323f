// The parameters with which a schema table's create function finds or opens
// the live table.
#pragma once
#include "QX_Object.h"

class QX_SchemaTable;

class QX_TableCreate : public QX_Object {
  QX_DECLARE_TYPE(QX_TableCreate, QX_Object)

 public:
  QX_TableCreate(QX_SchemaTable* schema_table, bool create) : mCreate(create), mSchemaTable(schema_table) {}

  // True when a missing database file may be created.
  bool Create() const { return mCreate; }
  QX_SchemaTable* SchemaTable() const { return mSchemaTable; }
  void SetSchemaTable(QX_SchemaTable* schema_table) { mSchemaTable = schema_table; }

 private:
  bool mCreate;
  QX_SchemaTable* mSchemaTable;
};
