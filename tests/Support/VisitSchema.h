// A small schema of two tables in one database file for the bound-control
// tests: visits, each bound field of a kind the controls show, and the sales
// reps that a visit refers to by number.
#pragma once
#include "QX_DbTable.h"
#include "QX_Path.h"
#include "QX_Ref.h"

class QX_SchemaTable;

enum {
  kVisitTable = 910,
  kVisitRecId = 911,      // int32 index 911
  kVisitCustomer = 912,   // text, single index 912
  kVisitConfirmed = 913,  // bool
  kVisitPriority = 914,   // int32
  kVisitFlags = 915,      // int32 bits
  kVisitWhen = 916,       // date-time
  kVisitRep = 917,        // int32: a rep's number
  kVisitAmount = 918,     // double
  kRepTable = 920,
  kRepRecId = 921,  // int32 index 921
  kRepNo = 922,     // int32 index 922
  kRepName = 923,   // text, single index 923
};

QX_SchemaTable* VisitTable();
QX_SchemaTable* RepTable();
// The table of that schema table in the file, as its create function opens
// it for recordsets.
QX_Ref<QX_DbTable> OpenVisitSchemaTable(QX_Status& status, QX_SchemaTable* schemaTable, const QX_Path& path);
void InsertVisit(QX_DbTable* table, int32_t recId, const char* customer, int32_t flags);
void InsertRep(QX_DbTable* table, int32_t recId, int32_t repNo, const char* name);
