// A small static schema with a field of every type, shared by the record,
// serialisation, filter and CSV tests.
#pragma once
#include "QX_Schema.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Table.h"

enum {
  kEveryTable = 500,
  kRecId = 501,
  kName = 502,
  kInitial = 503,
  kCode = 504,
  kSmall = 505,
  kPort = 506,
  kCount = 507,
  kRatio = 508,
  kAmount = 509,  // fixed-point, 2 decimals, at least 2 shown
  kQty = 510,     // fixed-point, 5 decimals, none forced
  kWhen = 511,
  kAt = 512,
  kStamp = 513,
  kFlag = 514,
  kData = 515,
  kTenths = 516,  // fixed-point, 1 decimal
  kMilli = 517,   // fixed-point, 3 decimals
  kSmallTable = 600,
  kFixedTable = 700,
};

const QX_Schema& TestSchema();
QX_SchemaTable* TestTable(int id);
const QX_SchemaField* TestField(int id);

// A table object whose records can make their values by field id.
class FixtureTable : public QX_Table {
 public:
  explicit FixtureTable(int id) { SetSchemaTable(TestTable(id)); }
};
