#include "AppDbFixture.h"

#include "QX_DbIndex.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_TableCreate.h"
#include "QX_DbDbTableCreate.h"

#include <gtest/gtest.h>

QX_Ref<QX_DbDbTable> OpenAppTable(QX_Status& status, const QX_Schema& schema, int32_t table_id, const QX_Path& path) {
  QX_SchemaTable* schema_table = schema.FindTable(table_id);
  EXPECT_NE(nullptr, schema_table) << table_id;
  if (!schema_table || !schema_table->TableCreateFn()) return QX_Ref<QX_DbDbTable>();
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schema_table, path, true));
  QX_Table* table = schema_table->TableCreateFn()(status, params.Get());
  QX_Ref<QX_DbDbTable> held(static_cast<QX_DbDbTable*>(table));
  if (table) table->Release();  // the count the create function took for us
  return held;
}

uint32_t InsertNamed(QX_DbTable* table, int32_t rec_id, const std::vector<std::pair<int32_t, std::string>>& texts,
                     int32_t active_field, bool active) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  record->FieldById(table->SchemaTable()->Id() + 1, true)->SetInt32(rec_id);
  for (const auto& text : texts) record->FieldById(text.first, true)->SetString(text.second.c_str());
  if (active_field) record->FieldById(active_field, true)->SetBool(active);
  table->Insert(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return status.Ok() ? QX_DbTable::GetUniqueId(record.Get()) : 0;
}

std::vector<std::string> IndexTexts(QX_DbTable* table, int32_t index_id, int32_t field_id) {
  std::vector<std::string> texts;
  QX_DbIndex* index = table->FindIndex(index_id);
  EXPECT_NE(nullptr, index) << index_id;
  if (!index) return texts;
  QX_Status status;
  const int32_t count = index->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordRead(status, static_cast<uint32_t>(index->GetAt(status, i)), record.Get());
    if (status.Ok()) texts.push_back(record->FieldById(field_id, true)->GetString().c_str());
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return texts;
}
