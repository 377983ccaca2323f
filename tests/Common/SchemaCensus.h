// Figures counted from the table definitions: fields per table in each
// schema (0: the schema lacks the table) and key relations per table.
#pragma once
#include <cstdint>

struct TableCensus {
  int32_t id;
  const char* name;
  int pdaFields, usrFields, svrFields;
  int usrKeys, svrKeys;
};

// In definition order: control tables, lists, items, transactions.
extern const TableCensus kTableCensus[];
extern const int kTableCensusCount;
