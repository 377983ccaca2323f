/*
 * Holds a schema's tables in a linked list that it owns and deletes with itself. AddTable appends
 * a table and points it back to this schema. Field and key lookups ask the tables in list order,
 * so the first match wins.
 */
#include "QX_Schema.h"

#include "QX_Assert.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"

QX_Schema::~QX_Schema() { QX_ListDelete(mFirstTable); }

void QX_Schema::AddTable(QX_SchemaTable* schema_table) {
  QX_ASSERT(schema_table->mNext == NULL);
  // A table with a successor is already in a list; appending it would bring its followers along.
  if (schema_table->mNext) return;
  QX_ListAppend(mFirstTable, schema_table);
  schema_table->mSchema = this;
}

QX_SchemaTable* QX_Schema::FindTable(int32_t id) const {
  return QX_ListFind(mFirstTable, [id](QX_SchemaTable* t) { return t->Id() == id; });
}

QX_SchemaTable* QX_Schema::FindTableByName(const char* name) const {
  // Table names match without regard to case.
  return QX_ListFind(mFirstTable, [name](QX_SchemaTable* t) { return t->Name().CompareNoCase(name) == 0; });
}

QX_SchemaField* QX_Schema::FindFieldById(int32_t field_id) const {
  for (QX_SchemaTable* t = mFirstTable; t; t = t->mNext)
    if (QX_SchemaField* f = t->FindField(field_id)) return f;
  return nullptr;
}

QX_SchemaKey* QX_Schema::FindKey(int32_t field_id) const {
  for (QX_SchemaTable* t = mFirstTable; t; t = t->mNext)
    if (QX_SchemaKey* k = t->FindKey(field_id)) return k;
  return nullptr;
}
