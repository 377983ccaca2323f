// What a named field id means: the table it lies in, the schema name it
// carries and its kind. The field-id headers list one row per name so a test
// can hold every name to the schemas.
#pragma once
#include "AP_SchemaRows.h"

#include <cstdint>

struct AP_FieldIdRow {
  int32_t table;
  int32_t id;
  const char* const* name;  // one of the FLD_ name variables
  uint8_t kind;             // AP_FieldKind
};
