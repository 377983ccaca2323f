// Builds a schema from the static arrays of fixed-size rows in which every
// schema of the application is defined.
#pragma once
#include "QX_SchemaStaticField.h"
#include "QX_SchemaStaticTable.h"

#include <cstdint>

class QX_Schema;

// One row of a static key relation array; the array ends with key 0. Ids of
// 0 stand for no host key and no parent.
struct KeyRelationDef {
  int16_t key;
  int16_t hostKey;
  int16_t parent;
};

class QX_SchemaStatic {
 public:
  typedef QX_SchemaTable* (*MakeTableFn)(const SchemaTableDef* def);
  typedef QX_SchemaField* (*MakeFieldFn)(const SchemaFieldDef* def);

  // A missing table, field or parent relation is a fault in the static data
  // and fails an assertion; the row is skipped.
  static void Build(QX_Schema& schema, const SchemaTableDef* tables, const SchemaFieldDef* fields,
                    const KeyRelationDef* keys);

  // The steps of Build, for schemas whose tables and fields are other kinds.
  static void AddTables(QX_Schema& schema, const SchemaTableDef* tables, MakeTableFn make_table);
  static void AddFields(QX_Schema& schema, const SchemaFieldDef* fields, MakeFieldFn make_field);
  static void AddKeys(QX_Schema& schema, const KeyRelationDef* keys);
  // The table with the id; the rows of one table mostly follow each other, so
  // the table last found is tried first.
  static QX_SchemaTable* TableFor(const QX_Schema& schema, QX_SchemaTable*& last, int32_t id);
};
