#include "AP_CompactRecordList.h"
#include "QX_Buffer.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A table with a field of every kind a record body encodes; seventeen
// fields, so that which fields a record holds takes three bytes.
const char* const kNames[] = {"Id",    "Name",  "Initial", "Code", "Small", "Port",   "Count", "Ratio", "Amount",
                              "Qty",   "When",  "At",      "Stamp", "Flag", "Data",   "Tenths", "Last"};
const int16_t kTable = 900;
const SchemaTableDef kTables[] = {{kTable, "Kinds", nullptr}, {0, "", nullptr}};
const SchemaFieldDef kFields[] = {
    {kTable, 901, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kTable, 902, &kNames[1], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {kTable, 903, &kNames[2], QXFT_CHAR, 0, 0, QX_FieldValue::Create},
    {kTable, 904, &kNames[3], QXFT_UCHAR, 0, 0, QX_FieldValue::Create},
    {kTable, 905, &kNames[4], QXFT_INT16, 0, 0, QX_FieldValue::Create},
    {kTable, 906, &kNames[5], QXFT_UINT16, 0, 0, QX_FieldValue::Create},
    {kTable, 907, &kNames[6], QXFT_UINT32, 0, 0, QX_FieldValue::Create},
    {kTable, 908, &kNames[7], QXFT_DOUBLE, 0, 0, QX_FieldValue::Create},
    {kTable, 909, &kNames[8], QXFT_FLOAT, 2, 0, QX_FieldValueFloat::CreateDigitsMin2},
    {kTable, 910, &kNames[9], QXFT_FLOAT, 5, 0, QX_FieldValueFloat::CreateDigits},
    {kTable, 911, &kNames[10], QXFT_DATE, 0, 0, QX_FieldValue::Create},
    {kTable, 912, &kNames[11], QXFT_TIME, 0, 0, QX_FieldValue::Create},
    {kTable, 913, &kNames[12], QXFT_DATETIME, 0, 0, QX_FieldValue::Create},
    {kTable, 914, &kNames[13], QXFT_BOOL, 0, 0, QX_FieldValue::Create},
    {kTable, 915, &kNames[14], QXFT_BLOB, 0, 0, QX_FieldValue::Create},
    {kTable, 916, &kNames[15], QXFT_FLOAT, 1, 0, QX_FieldValueFloat::CreateDigits},
    {kTable, 917, &kNames[16], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

const QX_SchemaTable* KindsTable() {
  static QX_Schema schema;
  static bool built = (QX_SchemaStatic::Build(schema, kTables, kFields, nullptr), true);
  (void)built;
  return schema.FindTable(kTable);
}

// A value of each kind, as the plain record holds it; some are the kind's
// empty value, which a held field must keep apart from a field not held.
const struct {
  int32_t fieldId;
  std::function<void(QX_FieldValue&)> set;
} kValues[] = {
    {901, [](QX_FieldValue& v) { v.SetInt32(-123456); }},
    {902, [](QX_FieldValue& v) { v.SetString("Nord & Sons <Test> \xE9"); }},
    {903, [](QX_FieldValue& v) { v.SetChar('Z'); }},
    {904, [](QX_FieldValue& v) { v.SetUChar(0xF0); }},
    {905, [](QX_FieldValue& v) { v.SetInt16(-300); }},
    {906, [](QX_FieldValue& v) { v.SetUInt16(65000); }},
    {907, [](QX_FieldValue& v) { v.SetUInt32(0xFEDCBA98u); }},
    {908, [](QX_FieldValue& v) { v.SetDouble(0.1); }},
    {909, [](QX_FieldValue& v) { static_cast<QX_FieldValueFloat&>(v).SetParts(-12, -34); }},
    {910, [](QX_FieldValue&) {}},  // held without a number
    {911, [](QX_FieldValue& v) { v.SetInt32(86400 * 365); }},
    {912, [](QX_FieldValue& v) { v.SetInt32(3600 + 61); }},
    {913, [](QX_FieldValue& v) { v.SetInt32(1700000000); }},
    {914, [](QX_FieldValue& v) { v.SetBool(true); }},
    {915, [](QX_FieldValue& v) { v.GetBlob()->WriteAt(0, "a\0b", 3); }},
    {916, [](QX_FieldValue& v) { static_cast<QX_FieldValueFloat&>(v).SetParts(7, 5); }},
    {917, [](QX_FieldValue& v) { v.SetString(""); }},
};

void Set(QX_Record& record, size_t value) {
  kValues[value].set(*record.FieldBySchemaField(KindsTable()->FindField(kValues[value].fieldId), true));
}

// Every field of the table: whether the record holds it, and its text.
std::vector<std::string> Shown(QX_Record& record) {
  std::vector<std::string> shown;
  for (QX_SchemaFieldIter it = KindsTable()->FieldIter(); !it.Eof(); it.Next()) {
    const QX_FieldValue* value = record.FieldBySchemaField(it.Current());
    QX_String text;
    if (value) value->GetAsString(text, true);
    shown.push_back(value ? std::string("held ") + text.c_str() : "not held");
  }
  return shown;
}

// Each held value against the plain record's, by the value's own compare.
void ExpectSameValues(QX_Record& plain, QX_Record& read, const std::string& label) {
  EXPECT_EQ(Shown(plain), Shown(read)) << label;
  for (QX_SchemaFieldIter it = KindsTable()->FieldIter(); !it.Eof(); it.Next()) {
    QX_FieldValue* want = plain.FieldBySchemaField(it.Current());
    QX_FieldValue* got = read.FieldBySchemaField(it.Current());
    if (want && got) {
      EXPECT_EQ(0, got->Compare(*want)) << label << " " << it.Current()->Name().c_str();
    }
  }
}

TEST(AP_CompactRecordList, EachKindReadsBackHeldOrNotAsThePlainRecord) {
  AP_CompactRecordList list(KindsTable());
  // A record per kind holding that field alone, then one holding every
  // field, then one holding none.
  std::vector<QX_Ref<QX_Record>> plain;
  for (size_t k = 0; k < sizeof kValues / sizeof kValues[0]; ++k) {
    plain.push_back(QX_NEW QX_Record());
    Set(*plain.back(), k);
  }
  plain.push_back(QX_NEW QX_Record());
  for (size_t k = 0; k < sizeof kValues / sizeof kValues[0]; ++k) Set(*plain.back(), k);
  plain.push_back(QX_NEW QX_Record());
  for (const QX_Ref<QX_Record>& record : plain) list.Add(*record);

  ASSERT_EQ(static_cast<int32_t>(plain.size()), list.Count());
  // Read back out of order, into one record reused, and each afresh.
  QX_Record reused;
  for (size_t r = plain.size(); r-- > 0;) {
    list.Read(static_cast<int32_t>(r), reused);
    ExpectSameValues(*plain[r], reused, "record " + std::to_string(r) + " reused");
    ExpectSameValues(*plain[r], *list.Record(static_cast<int32_t>(r)), "record " + std::to_string(r));
  }
}

TEST(AP_CompactRecordList, ReadingSomeFieldsGivesThoseTheRecordHeld) {
  const QX_SchemaTable* table = KindsTable();
  AP_CompactRecordList list(table);
  QX_Record full;
  for (size_t k = 0; k < sizeof kValues / sizeof kValues[0]; ++k) Set(full, k);
  QX_Record some;
  Set(some, 1);
  Set(some, 16);
  list.Add(full);
  list.Add(some);

  // The key and line fields of a merge, one the second record lacks.
  const std::vector<const QX_SchemaField*> only = {table->FindField(902), table->FindField(913)};
  const struct {
    int32_t index;
    std::vector<int32_t> held;
  } cases[] = {{0, {902, 913}}, {1, {902}}};
  QX_Record read;
  for (const auto& c : cases) {
    list.Read(c.index, read, &only);
    std::vector<int32_t> held;
    for (QX_SchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) {
      if (read.FieldBySchemaField(it.Current())) held.push_back(it.Current()->Id());
    }
    EXPECT_EQ(c.held, held) << c.index;
    EXPECT_STREQ("Nord & Sons <Test> \xE9", read.FieldById(902)->GetString().c_str()) << c.index;
  }
}

}  // namespace
