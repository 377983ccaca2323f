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

// Index kinds the table creators install.
enum AP_IndexKind : uint8_t {
  AP_IX_INT32,             // QX_DbIndexInt32
  AP_IX_SINGLE,            // QX_DbIndexSingle
  AP_IX_LOOKUP,            // QX_DbIndexLookup over the source index
  AP_IX_ACTIVE,            // AP_DbIndexActive
  AP_IX_ACTIVE_FULL_NAME,  // AP_DbIndexActiveFullName
  AP_IX_ACTIVE_LOOKUP,     // AP_DbIndexActiveLookup over the source index
};

// One index of a table: key fields in key order (0 ends them), the IsActive
// field of the active kinds and the source index of the lookups (else 0).
struct AP_IndexRow {
  int16_t table;
  uint8_t kind;  // AP_IndexKind
  int16_t id;
  int16_t keys[3];
  int16_t active;
  int16_t source;
  uint8_t in;  // AP_SchemaSet
};
