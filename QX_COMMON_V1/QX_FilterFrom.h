// The from part of a filter: the schema table read from (not owned).
#pragma once
#include "QX_Object.h"

class QX_SchemaTable;

class QX_FilterFrom : public QX_Object {
  QX_DECLARE_TYPE(QX_FilterFrom, QX_Object)

 public:
  explicit QX_FilterFrom(QX_SchemaTable* schema_table) : mSchemaTable(schema_table) {}
  QX_SchemaTable* SchemaTable() const { return mSchemaTable; }

 private:
  QX_SchemaTable* mSchemaTable;
};
