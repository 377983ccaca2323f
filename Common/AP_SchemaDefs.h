// The static schema rows made from the master rows: a table row with its
// create function, a field row with its engine type and value factory. Every
// schema of the application, the old administration layouts included, is
// derived through these two, so a field reads the same in all of them.
#pragma once
#include "AP_SchemaRows.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_SchemaStaticField.h"
#include "QX_SchemaStaticTable.h"

constexpr int32_t AP_FieldTypeOf(uint8_t kind) {
  switch (kind) {
    case AP_STRING: return QXFT_STRING;
    case AP_INT32: return QXFT_INT32;
    case AP_DECIMAL_D0:
    case AP_DECIMAL_D2: return QXFT_FLOAT;
    case AP_DATE: return QXFT_DATE;
    case AP_DATETIME: return QXFT_DATETIME;
    case AP_BOOL: return QXFT_BOOL;
    case AP_BLOB: return QXFT_BLOB;
  }
  return 0;
}

constexpr QX_FieldCreateFn AP_FieldFactoryOf(uint8_t kind) {
  if (kind == AP_DECIMAL_D0) return QX_FieldValueFloat::CreateDigits;
  if (kind == AP_DECIMAL_D2) return QX_FieldValueFloat::CreateDigitsMin2;
  return QX_FieldValue::Create;
}

constexpr SchemaFieldDef AP_FieldDefOf(const AP_FieldRow& row) {
  return {row.table, row.id, row.name, AP_FieldTypeOf(row.kind), row.range, row.flags, AP_FieldFactoryOf(row.kind)};
}

constexpr SchemaTableDef AP_TableDefOf(const AP_TableRow& row, QX_TableCreateFn create) {
  SchemaTableDef def{};
  def.id = row.id;
  for (size_t c = 0; row.name[c]; ++c) def.name[c] = row.name[c];
  def.createFn = create;
  return def;
}
