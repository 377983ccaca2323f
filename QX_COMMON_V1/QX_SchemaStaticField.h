// A schema field defined by a row of a static field array.
#pragma once
#include "QX_SchemaField.h"

#include <cstdint>

// One row of a static field array; the array ends with table id -1. The name
// is the address of the variable that the code also uses as the field-name
// constant.
struct SchemaFieldDef {
  int16_t tableId;
  int16_t fieldId;
  const char* const* name;
  int32_t type;
  int16_t range;
  int16_t flags;
  QX_FieldCreateFn createFn;
};

class QX_SchemaStaticField : public QX_SchemaField {
 public:
  explicit QX_SchemaStaticField(const SchemaFieldDef* def) : mDef(def) {}

  int32_t Id() const override { return mDef->fieldId; }
  QX_String Name() const override {
    return (mDef->name && *mDef->name) ? QX_String(*mDef->name) : QX_String();
  }
  int32_t Type() const override { return mDef->type; }
  int32_t Flags() const override { return mDef->flags; }
  int32_t Range() const override { return mDef->range; }
  QX_FieldCreateFn CreateFn() const override { return mDef->createFn; }

 private:
  const SchemaFieldDef* mDef;
};
