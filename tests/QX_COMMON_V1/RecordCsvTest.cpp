/*
 * Turns records into CSV lines and lists of strings back into record fields, using the small
 * schemas of the record fixture. Writing fills a QX_Buffer and returns the length of the line;
 * reading takes strings that are already split and converts each one to the type of the field at
 * the same position.
 */
#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_RecordCsv.h"
#include "QX_StringArray.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes Length() bytes, so the terminating zero that follows the line is not part of the result.
std::string Line(const QX_Buffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

TEST(QXU_RecordToCsv, WritesEveryFieldQuotedWhereNeeded) {
  FixtureTable table(kSmallTable);
  QX_Record record(&table);
  record.FieldById(601, true)->SetInt32(12);
  record.FieldById(602, true)->SetString("Smith, \"Jr\"");
  record.FieldById(604, true)->SetInt16(-3);
  QX_Buffer buffer;
  int32_t length = QXU_RecordToCsv(TestTable(kSmallTable), &record, ',', buffer);
  // The name is quoted because it holds the separator and quotes, and its inner quotes are
  // doubled. Field 603 was not set and shows as 0.
  EXPECT_EQ(Line(buffer), "12,\"Smith, \"\"Jr\"\"\",0,-3");
  EXPECT_EQ(length, buffer.Length());
  ASSERT_GT(buffer.Size(), length);
  // The zero after the text is stored in the buffer but not counted in the length.
  EXPECT_EQ(buffer.Data()[length], 0);

  // Another separator quotes only fields holding it or a quote.
  record.FieldById(602, true)->SetString("a,b\r\nc");
  // The buffer is used again: the new line replaces the old one. With ';' as separator, neither
  // the comma nor the line break calls for quotes.
  QXU_RecordToCsv(TestTable(kSmallTable), &record, ';', buffer);
  EXPECT_EQ(Line(buffer), "12;a,b\r\nc;0;-3");
}

TEST(QXU_RecordToCsv, FieldsTheRecordLacksShowTheirEmptyText) {
  FixtureTable table(kEveryTable);
  QX_Record record(&table);
  QX_Buffer buffer;
  QXU_RecordToCsv(TestTable(kEveryTable), &record, ',', buffer);
  // Integers and the flag show 0 and the double 0.000000, while text, date, time, binary and
  // fixed-point fields stay empty.
  EXPECT_EQ(Line(buffer), "0,,,,0,0,0,0.000000,,,,,,0,,,");
}

TEST(QXU_FieldsToCsv, WritesTheGivenFieldsInTheirOrder) {
  FixtureTable table(kEveryTable);
  QX_Record record(&table);
  record.FieldById(kName, true)->SetString("Ann");
  record.FieldById(kAmount, true)->SetDouble(2.5);
  QX_PtrArrayT<QX_SchemaField> fields;
  // Amount goes in before the name, the reverse of the schema order, to show that the list
  // decides. The casts are needed because the array holds non-const pointers.
  fields.Add(const_cast<QX_SchemaField*>(TestField(kAmount)));
  fields.Add(const_cast<QX_SchemaField*>(TestField(kName)));
  QX_Buffer buffer;
  // "2.50|Ann" has 8 characters; the amount 2.5 is shown with its minimum of two decimals.
  EXPECT_EQ(QXU_FieldsToCsv(fields, &record, '|', buffer), 8);
  EXPECT_EQ(Line(buffer), "2.50|Ann");
}

TEST(QXU_StringsToFields, SetsFieldsByTextConversionAndReportsWhatDidNotConvert) {
  FixtureTable table(kSmallTable);
  QX_Record record(&table);
  QX_StringArray strings;
  strings.Add("41");
  strings.Add("Bob");
  EXPECT_TRUE(QXU_CsvToRecord(strings, TestTable(kSmallTable), &record));
  EXPECT_EQ(record.FieldById(601)->GetInt32(), 41);
  EXPECT_STREQ(record.FieldById(602)->GetString().c_str(), "Bob");
  EXPECT_EQ(record.FieldById(603), nullptr);  // fewer strings than fields

  // Added to the two strings above, which makes five for four fields.
  strings.Add("perhaps");
  strings.Add("-7");
  strings.Add("surplus");
  // "perhaps" is no truth value, so the call returns false; the field after it is still set to -7.
  EXPECT_FALSE(QXU_CsvToRecord(strings, TestTable(kSmallTable), &record));
  EXPECT_FALSE(record.FieldById(603)->GetBool());
  EXPECT_EQ(record.FieldById(604)->GetInt16(), -7);

  QX_PtrArrayT<QX_SchemaField> fields;
  fields.Add(const_cast<QX_SchemaField*>(TestField(604)));
  QX_StringArray one;
  one.Add("9");
  EXPECT_TRUE(QXU_StringsToFields(one, fields, &record));
  EXPECT_EQ(record.FieldById(604)->GetInt16(), 9);
}

}  // namespace
