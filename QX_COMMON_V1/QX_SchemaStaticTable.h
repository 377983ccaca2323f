// A schema table defined by a row of a static table array.
#pragma once
#include "QX_SchemaTable.h"

#include <cstdint>

// One row of a static table array; the array ends with an empty name.
struct SchemaTableDef {
  int16_t id;
  char name[26];
  QX_TableCreateFn createFn;
};

class QX_SchemaStaticTable : public QX_SchemaTable {
 public:
  explicit QX_SchemaStaticTable(const SchemaTableDef* def) : mDef(def) {}

  int32_t Id() const override { return mDef->id; }
  QX_String Name() const override { return QX_String(mDef->name, sizeof mDef->name); }
  QX_TableCreateFn TableCreateFn() const override { return mDef->createFn; }

 private:
  const SchemaTableDef* mDef;
};
