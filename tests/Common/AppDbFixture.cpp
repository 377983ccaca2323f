/*
 * Opens the application's tables and writes and reads their records at two levels. InsertNamed and
 * IndexTexts work directly on a table object such as OpenAppTable returns, while the functions
 * that take a path go through a recordset. The forms that add a record narrow to one route: field
 * names are resolved to ids, a single record is wrapped in a list, and AddAppRecords stores it.
 */
#include "AppDbFixture.h"

#include "QX_DbCacheUse.h"
#include "QX_DbIndex.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_TableCreate.h"
#include "QX_DbDbTableCreate.h"
#include "AP_DbUtility.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"

#include <gtest/gtest.h>

// Yields an empty reference when the schema lacks the table or the table has no create function;
// status stays as passed in on that path.
QX_Ref<QX_DbDbTable> OpenAppTable(QX_Status& status, const QX_Schema& schema, int32_t table_id, const QX_Path& path) {
  QX_SchemaTable* schema_table = schema.FindTable(table_id);
  EXPECT_NE(nullptr, schema_table) << table_id;
  if (!schema_table || !schema_table->TableCreateFn()) return QX_Ref<QX_DbDbTable>();
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schema_table, path, true));
  QX_Table* table = schema_table->TableCreateFn()(status, params.Get());
  // held has to take its own count before the Release below; the other way round, the table could
  // be gone before it is held.
  QX_Ref<QX_DbDbTable> held(static_cast<QX_DbDbTable*>(table));
  if (table) table->Release();  // the count the create function took for us
  return held;
}

uint32_t InsertNamed(QX_DbTable* table, int32_t rec_id, const std::vector<std::pair<int32_t, std::string>>& texts,
                     int32_t active_field, bool active) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  // Relies on the RecId field's id being the table's id plus one, as 701 is for table 700.
  record->FieldById(table->SchemaTable()->Id() + 1, true)->SetInt32(rec_id);
  for (const auto& text : texts) record->FieldById(text.first, true)->SetString(text.second.c_str());
  // A field id of 0 means that there is no active flag to set.
  if (active_field) record->FieldById(active_field, true)->SetBool(active);
  table->Insert(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // The unique id is read from the record after the insert, and 0 stands for failure.
  return status.Ok() ? QX_DbTable::GetUniqueId(record.Get()) : 0;
}

std::vector<std::string> IndexTexts(QX_DbTable* table, int32_t index_id, int32_t field_id) {
  std::vector<std::string> texts;
  QX_DbIndex* index = table->FindIndex(index_id);
  EXPECT_NE(nullptr, index) << index_id;
  if (!index) return texts;
  QX_Status status;
  const int32_t count = index->Count(status);
  // Each index position gives a unique id, which RecordRead turns into a record. One status serves
  // the whole walk, so the first failure ends it; the texts gathered so far are returned and the
  // test fails.
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordRead(status, static_cast<uint32_t>(index->GetAt(status, i)), record.Get());
    if (status.Ok()) texts.push_back(record->FieldById(field_id, true)->GetString().c_str());
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return texts;
}

namespace {

// Needs a recordset that stands on a new or found record, and leaves the Update to the caller. A
// null text selects the number: {701, 5, nullptr} stores 5, while a text of "" still counts as a
// text.
void SetFields(QX_Recordset& rs, const std::vector<FieldSet>& fields) {
  for (const FieldSet& field : fields) {
    QX_FieldValue* value = rs.GetFieldById(field.id);
    ASSERT_NE(nullptr, value) << "field " << field.id;
    if (field.text)
      value->SetAsString(field.text, true);
    else
      value->SetInt32(field.number);
  }
}

}  // namespace

void AddAppRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId, const std::vector<FieldSet>& fields) {
  AddAppRecords(path, schema, tableId, {fields});
}

void AddAppRecords(const QX_Path& path, const QX_Schema& schema, int32_t tableId,
                   const std::vector<std::vector<FieldSet>>& records) {
  // Declared before the recordset, so that the scope is still there if an ASSERT returns early and
  // the recordset is destroyed first.
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, path, schema.FindTable(tableId), -1);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (const std::vector<FieldSet>& fields : records) {
    rs->AddNew(status);
    SetFields(*rs, fields);
    rs->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // The recordset is let go before the scope ends, and End reports through status, so an error
  // that shows up there still fails the test.
  rs = nullptr;
  cacheUse.End(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

void SetAppFields(const QX_Path& path, const QX_Schema& schema, int32_t tableId, int32_t recId,
                  const std::vector<FieldSet>& fields) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  // Opens the recordset at the record with this RecId. With no AddNew, the Update below changes
  // that record instead of adding one.
  RS_RsForTableOrderByRecId(rs, status, path, schema.FindTable(tableId), recId);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  SetFields(*rs, fields);
  rs->Update(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

void AddAppRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId,
                  const std::map<std::string, std::string>& texts) {
  std::vector<FieldSet> fields;
  QX_SchemaTable* table = schema.FindTable(tableId);
  ASSERT_NE(nullptr, table) << tableId;
  for (const auto& text : texts) {
    const QX_SchemaField* field = table->FindFieldByName(text.first.c_str());
    ASSERT_NE(nullptr, field) << text.first;
    // FieldSet keeps just the pointer. It points into the caller's map, which outlives the call
    // below.
    fields.push_back({field->Id(), 0, text.second.c_str()});
  }
  AddAppRecord(path, schema, tableId, fields);
}

std::vector<std::map<int32_t, std::string>> AppRows(const QX_Path& path, const QX_Schema& schema, int32_t tableId) {
  std::vector<std::map<int32_t, std::string>> rows;
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  QX_SchemaTable* table = schema.FindTable(tableId);
  RS_RsForTable(rs, status, path, table, -1);
  // Testing both Bof and Eof covers an empty table, which gives no rows. A failed move also ends
  // the loop and is reported after it.
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    std::map<int32_t, std::string> row;
    // Walks the schema's fields, not the record's, so each row has the same keys. AppRowWhere
    // counts on this when it calls at().
    for (QX_SchemaFieldIter it = table->FieldIter(); it.Current(); it.Next()) {
      QX_String text;
      rs->GetRecord()->FieldAsString(it.Current(), text);
      row[it.Current()->Id()] = text.c_str();
    }
    rows.push_back(row);
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return rows;
}

std::map<int32_t, std::string> AppRowWhere(const QX_Path& path, const QX_Schema& schema, int32_t tableId,
                                           int32_t fieldId, const std::string& text) {
  std::vector<std::map<int32_t, std::string>> found;
  // Compares display texts over the whole table. fieldId must belong to the table, because at()
  // throws on a missing key.
  for (const auto& row : AppRows(path, schema, tableId)) {
    if (row.at(fieldId) == text) found.push_back(row);
  }
  // No match and two matches both fail here, and both give the empty map.
  EXPECT_EQ(1u, found.size()) << "table " << tableId << " field " << fieldId << " = " << text;
  return found.size() == 1 ? found[0] : std::map<int32_t, std::string>();
}
