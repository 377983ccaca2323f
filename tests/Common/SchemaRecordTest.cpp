// A record of every table of every schema, each field holding a value that
// fills its range, goes through the record body encoding and comes back
// unchanged: the field lists are the byte layout of every database file and
// device transfer.
#include "AppSchemas.h"
#include "QX_Buffer.h"
#include "QX_DbUtility.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A text of the field's full length (a few hundred characters for texts
// without limit), different for every field id.
std::string TextFor(const QX_SchemaField* field) {
  const int32_t length = field->Range() > 0 ? field->Range() : 300;
  std::string text = std::to_string(field->Id()) + ":";
  while (int32_t(text.size()) < length) text += char('a' + (text.size() * 7 + field->Id()) % 26);
  return text.substr(0, length);
}

int32_t BlobLength(const QX_SchemaField* field) { return 1 + field->Id() % 40; }

// Fills the field's value from its id, different for every field and sign;
// answers the byte count the value's encoding takes.
int32_t Fill(QX_Record& record, const QX_SchemaField* field) {
  QX_FieldValue* value = record.FieldBySchemaField(field, true);
  EXPECT_NE(nullptr, value) << field->Id();
  if (!value) return 0;
  const int32_t id = field->Id();
  switch (field->Type()) {
    case QXFT_STRING: {
      const std::string text = TextFor(field);
      value->SetString(text.c_str());
      return int32_t(text.size()) + 1;
    }
    case QXFT_INT32:
      value->SetInt32(id % 2 ? -id * 1001 : id * 65537);
      return 4;
    case QXFT_FLOAT: {
      QX_FieldValueFloat* decimal = static_cast<QX_FieldValueFloat*>(value);
      const int32_t minor = decimal->Decimals() > 0 ? 1 + id % 99 : 0;
      if (id % 2)
        decimal->SetParts(-id, -minor);
      else
        decimal->SetParts(id, minor);
      return 8;
    }
    case QXFT_DATE:
    case QXFT_DATETIME:
      value->SetInt32(946684800 + id * 3600);
      return 4;
    case QXFT_BOOL:
      value->SetBool(id % 2 == 1);
      return 1;
    case QXFT_BLOB: {
      std::vector<uint8_t> bytes(BlobLength(field));
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + id);
      value->GetBlob()->WriteAt(0, bytes.data(), int32_t(bytes.size()));
      return 4 + int32_t(bytes.size());
    }
  }
  ADD_FAILURE() << "field " << id << " has type " << field->Type();
  return 0;
}

std::vector<uint8_t> Bytes(const QX_Buffer& buffer) {
  return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Length());
}

TEST(SchemaRecordTest, FullRecordOfEveryTableSurvivesEncodeAndDecode) {
  EnsureAppSchemas();
  const QX_Schema* const schemas[] = {&PdaSchema, &UsrSchema, &SvrSchema};
  int tables = 0;
  for (const QX_Schema* schema : schemas) {
    for (QX_SchemaTableIter t = schema->TableIter(); !t.Eof(); t.Next()) {
      const QX_SchemaTable* table = t.Current();
      SCOPED_TRACE(testing::Message() << table->Name().c_str() << " (" << table->Id() << ")");
      ++tables;
      QX_Record original;
      int32_t expected_size = 0;
      for (QX_SchemaFieldIter f = table->FieldIter(); !f.Eof(); f.Next()) expected_size += Fill(original, f.Current());

      QX_Buffer encoded;
      ASSERT_TRUE(QX_DbUtility::RecordToBuffer(table, &original, encoded));
      EXPECT_EQ(expected_size, encoded.Length());
      EXPECT_EQ(expected_size, QX_DbUtility::RecordSize(table, &original));

      QX_Record decoded;
      QX_Status status;
      ASSERT_TRUE(QX_DbUtility::RecordFromBuffer(status, table, &decoded, encoded));
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      for (QX_SchemaFieldIter f = table->FieldIter(); !f.Eof(); f.Next()) {
        QX_FieldValue* before = original.FieldBySchemaField(f.Current());
        QX_FieldValue* after = decoded.FieldBySchemaField(f.Current());
        ASSERT_NE(nullptr, after) << f.Current()->Id();
        EXPECT_EQ(0, before->Compare(*after)) << f.Current()->Id();
        QX_String before_text, after_text;
        before->GetAsString(before_text, true);
        after->GetAsString(after_text, true);
        EXPECT_STREQ(before_text.c_str(), after_text.c_str()) << f.Current()->Id();
      }
      QX_Buffer again;
      ASSERT_TRUE(QX_DbUtility::RecordToBuffer(table, &decoded, again));
      EXPECT_EQ(Bytes(encoded), Bytes(again));
    }
  }
  EXPECT_EQ(3 * 47, tables);
}

// Control lists 173 and 177 twice. Each entry is a place of its own in the
// layout: a record holds a value per entry, and the encoding carries both,
// the first entry's before the second's.
TEST(SchemaRecordTest, ControlRecordKeepsBothEntriesOf173And177) {
  EnsureAppSchemas();
  for (const QX_Schema* schema : {static_cast<const QX_Schema*>(&PdaSchema), static_cast<const QX_Schema*>(&UsrSchema),
                                  static_cast<const QX_Schema*>(&SvrSchema)}) {
    const QX_SchemaTable* control = schema->FindTable(100);
    ASSERT_NE(nullptr, control);
    std::vector<const QX_SchemaField*> entries;
    for (QX_SchemaFieldIter f = control->FieldIter(); !f.Eof(); f.Next()) {
      if (f.Current()->Id() == 173 || f.Current()->Id() == 177) entries.push_back(f.Current());
    }
    ASSERT_EQ(4u, entries.size());
    QX_Record record;
    for (size_t i = 0; i < entries.size(); ++i)
      record.FieldBySchemaField(entries[i], true)->SetInt32(0x01010101 * int32_t(i + 1));
    QX_Buffer encoded;
    ASSERT_TRUE(QX_DbUtility::RecordToBuffer(control, &record, encoded));
    const std::vector<uint8_t> bytes = Bytes(encoded);
    size_t last = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::vector<uint8_t> value(4, uint8_t(i + 1));
      const auto at = std::search(bytes.begin(), bytes.end(), value.begin(), value.end());
      ASSERT_NE(bytes.end(), at) << i;
      EXPECT_LT(last, size_t(at - bytes.begin())) << i;
      last = size_t(at - bytes.begin());
    }
    QX_Record decoded;
    QX_Status status;
    ASSERT_TRUE(QX_DbUtility::RecordFromBuffer(status, control, &decoded, encoded));
    for (size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(0x01010101 * int32_t(i + 1), decoded.FieldBySchemaField(entries[i])->GetInt32()) << i;
  }
}

}  // namespace
