// Master row formats of the application's table definitions. One master row
// carries which of the three schemas hold it, so each table, field and key
// relation is written once and the device, user and company arrays are
// derived from the same rows.
#pragma once
#include <cstdint>

// Schemas holding a row: P device, U user, S company.
enum AP_SchemaSet : uint8_t {
  AP_P = 1,
  AP_U = 2,
  AP_S = 4,
  AP_PU = AP_P | AP_U,
  AP_US = AP_U | AP_S,
  AP_PUS = AP_P | AP_U | AP_S,
};

// Field kinds as the definitions list them; the decimals differ only in
// their value factory (D2 always shows at least two decimals).
enum AP_FieldKind : uint8_t {
  AP_STRING,
  AP_INT32,
  AP_DECIMAL_D0,
  AP_DECIMAL_D2,
  AP_DATE,
  AP_DATETIME,
  AP_BOOL,
  AP_BLOB,
};

struct AP_TableRow {
  int16_t id;
  const char* name;
  uint8_t in;  // AP_SchemaSet
};

struct AP_FieldRow {
  int16_t table;
  int16_t id;
  const char* const* name;  // one of the FLD_ name variables
  uint8_t kind;             // AP_FieldKind
  int16_t range;
  int16_t flags;
  uint8_t in;  // AP_SchemaSet
};

// A key relation: key field, host key field (company schema only; the user
// schema holds the relation without it), parent relation's key field or 0.
struct AP_KeyRow {
  int16_t table;
  int16_t key;
  int16_t host;
  int16_t parent;
  uint8_t in;  // AP_SchemaSet
};
