/*
 * Keeps a table's fields and key relations in two intrusive lists, which the table deletes with
 * itself; adding an item also sets its back pointer to the table.
 */
#include "QX_SchemaTable.h"

#include "QX_Assert.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"

QX_SchemaTable::~QX_SchemaTable() {
  QX_ASSERT(mNext == NULL);
  QX_ListDelete(mFirstField);
  QX_ListDelete(mFirstKey);
}

void QX_SchemaTable::AddField(QX_SchemaField* schema_field) {
  QX_ASSERT(schema_field->mNext == NULL);
  // A field with a successor is already part of a list, and appending it would drag that tail
  // along.
  if (schema_field->mNext) return;
  QX_ListAppend(mFirstField, schema_field);
  schema_field->mSchemaTable = this;
  // The factory is asked for once, here, so CreateFn must give its final answer by the time the
  // field is added.
  mFieldMakers.push_back(FieldMaker{schema_field, schema_field->CreateFn()});
}

QX_SchemaField* QX_SchemaTable::FindField(int32_t id) const {
  return QX_ListFind(mFirstField, [id](QX_SchemaField* f) { return f->Id() == id; });
}

QX_SchemaField* QX_SchemaTable::FindFieldByName(const char* name) const {
  return QX_ListFind(mFirstField, [name](QX_SchemaField* f) { return f->Name().CompareNoCase(name) == 0; });
}

void QX_SchemaTable::AddKey(QX_SchemaKey* key) {
  // Keys go in at the front, so the list runs from the newest to the oldest.
  key->mNext = mFirstKey;
  mFirstKey = key;
  key->mSchemaTable = this;
}

QX_SchemaKey* QX_SchemaTable::FindKey(int32_t field_id) const {
  return QX_ListFind(mFirstKey, [field_id](QX_SchemaKey* k) { return k->mKeyField->Id() == field_id; });
}
