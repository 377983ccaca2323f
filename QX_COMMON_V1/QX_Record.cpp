#include "QX_Record.h"

#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Table.h"

QX_SchemaTable* QX_Record::SchemaTable() const { return mTable ? mTable->SchemaTable() : nullptr; }

void QX_Record::AddField(QX_FieldValue* field) {
  QX_ASSERT(field != NULL && field->mNext == NULL);
  if (!field || field->mNext) return;
  field->mNext = mFirstField;
  mFirstField = field;
}

QX_FieldValue* QX_Record::NewValue(const QX_SchemaField* schema_field) {
  QX_FieldCreateFn pfn_create = schema_field->CreateFn();
  QX_ASSERT(pfn_create != NULL);
  return pfn_create ? pfn_create(schema_field) : nullptr;
}

QX_FieldValue* QX_Record::MakeField(const QX_SchemaField* schema_field) {
  QX_FieldValue* field = NewValue(schema_field);
  if (field) AddField(field);
  return field;
}

QX_FieldValue* QX_Record::FieldNew(const QX_SchemaField* schema_field) {
  QX_FieldValue* field = NewValue(schema_field);
  if (!field) return nullptr;
  QX_FieldValue* last = mHint.load(std::memory_order_relaxed);
  if (!last) last = mFirstField;
  if (!last) {
    mFirstField = field;
  } else {
    while (last->mNext) last = last->mNext;
    last->mNext = field;
  }
  mHint.store(field, std::memory_order_relaxed);
  return field;
}

template <class Match, class Lookup>
QX_FieldValue* QX_Record::FindOrMake(Match match, bool create, Lookup lookup) {
  if (QX_FieldValue* field = QX_ListFind(mFirstField, match)) return field;
  if (!create) return nullptr;
  QX_SchemaTable* schema_table = SchemaTable();
  QX_ASSERT(schema_table != NULL);
  if (!schema_table) return nullptr;
  QX_SchemaField* schema_field = lookup(schema_table);
  QX_ASSERT(schema_field != NULL);
  return schema_field ? MakeField(schema_field) : nullptr;
}

QX_FieldValue* QX_Record::FieldById(int32_t field_id, bool create) {
  return FindOrMake([field_id](QX_FieldValue* f) { return f->SchemaField()->Id() == field_id; }, create,
                    [field_id](QX_SchemaTable* t) { return t->FindField(field_id); });
}

QX_FieldValue* QX_Record::FieldBySchemaField(const QX_SchemaField* schema_field, bool create) {
  QX_FieldValue* hint = mHint.load(std::memory_order_relaxed);
  QX_FieldValue* start = hint && hint->mNext ? hint->mNext : mFirstField;
  QX_FieldValue* field = nullptr;
  for (QX_FieldValue* f = start; f && !field; f = f->mNext)
    if (f->SchemaField() == schema_field) field = f;
  for (QX_FieldValue* f = mFirstField; f != start && !field; f = f->mNext)
    if (f->SchemaField() == schema_field) field = f;
  if (field) {
    mHint.store(field, std::memory_order_relaxed);
    return field;
  }
  return create ? MakeField(schema_field) : nullptr;
}

QX_FieldValue* QX_Record::FieldFind(const char* name, bool create) {
  return FindOrMake([name](QX_FieldValue* f) { return f->SchemaField()->Name().CompareNoCase(name) == 0; }, create,
                    [name](QX_SchemaTable* t) { return t->FindFieldByName(name); });
}

void QX_Record::FieldAsString(const QX_SchemaField* schema_field, QX_String& out) {
  out.Empty();
  if (QX_FieldValue* value = FieldBySchemaField(schema_field)) {
    value->GetAsString(out, true);
  } else if (QX_FieldCreateFn create = schema_field->CreateFn()) {
    QX_FieldValue* temp = create(schema_field);
    if (temp) temp->GetAsString(out, true);
    delete temp;
  }
}

void QX_Record::DeleteFields() {
  mHint.store(nullptr, std::memory_order_relaxed);
  QX_ListDelete(mFirstField);
}

void QX_Record::ClearFields() {
  for (QX_FieldValue* f = mFirstField; f; f = f->mNext) f->Clear();
}
