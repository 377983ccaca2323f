/*
 * Defines the schema used by the record tests as static arrays and builds it once, on first use.
 * TestTable and TestField go through TestSchema, so a test can call any of them first. A field row
 * belongs to the table whose id it starts with.
 */
#include "RecordFixture.h"

#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_SchemaStatic.h"

namespace {

// Field rows point to these names by position, and some names serve several tables. Inserting one
// in the middle would rename every field after it; add new names at the end.
const char* const kNames[] = {"RecId", "Name", "Initial", "Code", "Small", "Port", "Count", "Ratio", "Amount",
                              "Qty",   "When", "At",      "Stamp", "Flag", "Data", "Tenths", "Milli"};

// The row with id 0 ends the list.
const SchemaTableDef kTables[] = {
    {kEveryTable, "Every", nullptr},
    {kSmallTable, "Small", nullptr},
    {kFixedTable, "Fixed", nullptr},
    {0, "", nullptr},
};

// The column after the type is the length for strings (30) and the number of decimals for
// fixed-point fields, such as 5 for kQty. The last column picks the class that creates the value.
// The row with table id -1 ends the list.
const SchemaFieldDef kFields[] = {
    {kEveryTable, kRecId, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kName, &kNames[1], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {kEveryTable, kInitial, &kNames[2], QXFT_CHAR, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kCode, &kNames[3], QXFT_UCHAR, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kSmall, &kNames[4], QXFT_INT16, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kPort, &kNames[5], QXFT_UINT16, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kCount, &kNames[6], QXFT_UINT32, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kRatio, &kNames[7], QXFT_DOUBLE, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kAmount, &kNames[8], QXFT_FLOAT, 2, 0, QX_FieldValueFloat::CreateDigitsMin2},
    {kEveryTable, kQty, &kNames[9], QXFT_FLOAT, 5, 0, QX_FieldValueFloat::CreateDigits},
    {kEveryTable, kWhen, &kNames[10], QXFT_DATE, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kAt, &kNames[11], QXFT_TIME, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kStamp, &kNames[12], QXFT_DATETIME, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kFlag, &kNames[13], QXFT_BOOL, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kData, &kNames[14], QXFT_BLOB, 0, 0, QX_FieldValue::Create},
    {kEveryTable, kTenths, &kNames[15], QXFT_FLOAT, 1, 0, QX_FieldValueFloat::CreateDigits},
    {kEveryTable, kMilli, &kNames[16], QXFT_FLOAT, 3, 0, QX_FieldValueFloat::CreateDigits},
    {kSmallTable, 601, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kSmallTable, 602, &kNames[1], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {kSmallTable, 603, &kNames[13], QXFT_BOOL, 0, 0, QX_FieldValue::Create},
    {kSmallTable, 604, &kNames[4], QXFT_INT16, 0, 0, QX_FieldValue::Create},
    {kFixedTable, 701, &kNames[8], QXFT_FLOAT, 2, 0, QX_FieldValueFloat::CreateDigitsMin2},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

}  // namespace

const QX_Schema& TestSchema() {
  static QX_Schema schema;
  // The comma expression runs Build and then yields true, which lets a static initialiser do the
  // work exactly once, even when several threads make the first call.
  static bool built = (QX_SchemaStatic::Build(schema, kTables, kFields, nullptr), true);
  (void)built;
  return schema;
}

// The returned table belongs to the shared schema and must not be deleted; a change to it would be
// seen by every later test in the process.
QX_SchemaTable* TestTable(int id) { return TestSchema().FindTable(id); }

const QX_SchemaField* TestField(int id) { return TestSchema().FindFieldById(id); }
