/*
 * Keeps a record's values in a singly linked list and finds, makes, orders and frees them. Values
 * come from their schema field's factory or are built side by side in one block, which decides how
 * they are destroyed later. Searches by schema field go through two kinds of shortcut, a hint and
 * a few hashed slots, that point into the list without owning anything. Code that frees or
 * reorders values must therefore reset these shortcuts as well.
 */
#include "QX_Record.h"

#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_Mem.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Table.h"

#include <new>

QX_SchemaTable* QX_Record::SchemaTable() const { return mTable ? mTable->SchemaTable() : nullptr; }

void QX_Record::AddField(QX_FieldValue* field) {
  QX_ASSERT(field != NULL && field->mNext == NULL);
  // A value that is null or already linked to a successor is refused and stays with the caller; an
  // accepted one belongs to the record, which deletes it in DeleteFields.
  if (!field || field->mNext) return;
  field->mNext = mFirstField;
  mFirstField = field;
  // The new value is found before any other of its field.
  mFound[FoundSlot(field->SchemaField())].store(nullptr, std::memory_order_relaxed);
}

// Needed whenever values are freed, because the searches read through these pointers without any
// further check.
void QX_Record::ForgetFound() {
  mHint.store(nullptr, std::memory_order_relaxed);
  for (std::atomic<QX_FieldValue*>& found : mFound) found.store(nullptr, std::memory_order_relaxed);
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
  // The hint is normally the value appended last, so filling a record takes no walk; if a search
  // has moved it, the loop below goes on to the real end.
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
  // The schema is needed only for making a value, so values already held are found even in a
  // record without a table.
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
  std::atomic<QX_FieldValue*>& found = mFound[FoundSlot(schema_field)];
  QX_FieldValue* seen = found.load(std::memory_order_relaxed);
  // Different fields can share a slot, so the value's own field is compared before it is trusted.
  if (seen && seen->SchemaField() == schema_field) return seen;
  QX_FieldValue* hint = mHint.load(std::memory_order_relaxed);
  // The search starts behind the hint and wraps round: with A, B, C, D and the hint at B it looks
  // at C, D, A, B. Without a hint, or with the hint at the end, the first loop covers the whole
  // list and the second does nothing.
  QX_FieldValue* start = hint && hint->mNext ? hint->mNext : mFirstField;
  QX_FieldValue* field = nullptr;
  for (QX_FieldValue* f = start; f && !field; f = f->mNext)
    if (f->SchemaField() == schema_field) field = f;
  for (QX_FieldValue* f = mFirstField; f != start && !field; f = f->mNext)
    if (f->SchemaField() == schema_field) field = f;
  if (field) {
    mHint.store(field, std::memory_order_relaxed);
    found.store(field, std::memory_order_relaxed);
    return field;
  }
  return create ? MakeField(schema_field) : nullptr;
}

namespace {

// The bytes a value of the factory takes in a record's value block, 0 for a
// factory whose values are made on their own.
size_t BlockBytes(QX_FieldCreateFn create) {
  // The factory's address identifies the exact class, and so its size; other factories report 0
  // and make their values on the heap.
  if (create == &QX_FieldValue::Create) return sizeof(QX_FieldValue);
  if (QX_FieldValueFloat::IsFactory(create)) return sizeof(QX_FieldValueFloat);
  return 0;
}

// Call only for a maker whose BlockBytes is not 0, with that many bytes free at place.
QX_FieldValue* MakeInBlock(char* place, const QX_SchemaTable::FieldMaker& maker) {
  if (maker.create == &QX_FieldValue::Create) return ::new (place) QX_FieldValue(maker.field);
  return QX_FieldValueFloat::MakeAt(place, maker.create, maker.field);
}

}  // namespace

// The fields are walked twice, first to add up the block and then to fill it, so for_each must
// give the same fields both times. The list must be empty, because linking starts at its head.
template <class ForEach>
void QX_Record::MakeFields(ForEach for_each) {
  static_assert(sizeof(QX_FieldValue) % alignof(QX_FieldValueFloat) == 0 &&
                    sizeof(QX_FieldValueFloat) % alignof(QX_FieldValueFloat) == 0,
                "values in a block stay aligned");
  size_t bytes = 0;
  for_each([&bytes](const QX_SchemaTable::FieldMaker& maker) { bytes += BlockBytes(maker.create); });
  QX_ASSERT(mValueBlock == NULL);
  if (bytes > 0 && !mValueBlock) {
    mValueBlock = static_cast<char*>(QX_ALLOC(bytes));
    mValueBlockEnd = mValueBlock ? mValueBlock + bytes : nullptr;
  }
  char* place = mValueBlock;
  QX_FieldValue** tail = &mFirstField;
  for_each([&](const QX_SchemaTable::FieldMaker& maker) {
    // When the block could not be allocated, place is null and each value is made on its own
    // instead.
    const size_t size = place ? BlockBytes(maker.create) : 0;
    QX_FieldValue* value = size ? MakeInBlock(place, maker) : NewValue(maker.field);
    place += size;
    if (!value) return;
    *tail = value;
    tail = &value->mNext;
  });
  ForgetFound();
}

void QX_Record::HoldFields(const std::vector<const QX_SchemaField*>& fields) {
  if (!mFirstField) {
    MakeFields([&fields](auto take) {
      for (const QX_SchemaField* field : fields) take(QX_SchemaTable::FieldMaker{field, field->CreateFn()});
    });
    return;
  }
  // A record that already holds values only gains the missing ones, each put at the front, so the
  // given order holds just for an empty record.
  for (const QX_SchemaField* field : fields) FieldBySchemaField(field, true);
}

void QX_Record::HoldEveryField(const QX_SchemaTable* schema_table) {
  if (!mFirstField) {
    MakeFields([schema_table](auto take) {
      for (const QX_SchemaTable::FieldMaker& maker : schema_table->FieldMakers()) take(maker);
    });
    return;
  }
  QX_FieldValue* held = mFirstField;
  QX_SchemaFieldIter it = schema_table->FieldIter();
  // Nothing is left to do when the list already begins with the schema's fields in order: for the
  // schema A, B, C the list A, B, C, X passes, while C, A stops at once.
  for (; !it.Eof() && held && held->SchemaField() == it.Current(); it.Next()) held = held->mNext;
  if (it.Eof()) return;
  const std::vector<QX_SchemaTable::FieldMaker>& makers = schema_table->FieldMakers();
  auto holds = [this](const QX_SchemaField* field) {
    return QX_ListFind(mFirstField, [field](QX_FieldValue* f) { return f->SchemaField() == field; }) != nullptr;
  };
  size_t bytes = 0;
  for (const QX_SchemaTable::FieldMaker& maker : makers)
    if (!holds(maker.field)) bytes += BlockBytes(maker.create);
  // A record filled field by field (one about to be inserted) lacks most of
  // its fields: their values are made in one block, as an empty record's.
  char* place = nullptr;
  // The record can track only one block, so if it has one already, the missing values are made
  // singly.
  if (bytes > 0 && !mValueBlock) {
    place = mValueBlock = static_cast<char*>(QX_ALLOC(bytes));
    mValueBlockEnd = mValueBlock ? mValueBlock + bytes : nullptr;
  }
  // The values move from the old list to the new in schema order, the list
  // relinked in place: a record is ordered so at every insert, and vectors
  // of its values cost three allocations there.
  QX_FieldValue* rest = mFirstField;
  // Unlinks the first value of the field from the rest, or returns null. For the schema A, B, C
  // and the list C, X, A it takes A, finds no B, which is then made, and takes C; X is left,
  // giving A, B, C, X. A taken value still points to its old successor until the next link
  // overwrites it.
  auto take = [&rest](const QX_SchemaField* field) -> QX_FieldValue* {
    for (QX_FieldValue** at = &rest; *at; at = &(*at)->mNext) {
      QX_FieldValue* f = *at;
      if (f->SchemaField() != field) continue;
      *at = f->mNext;
      return f;
    }
    return nullptr;
  };
  QX_FieldValue* first = nullptr;
  QX_FieldValue** tail = &first;
  for (const QX_SchemaTable::FieldMaker& maker : makers) {
    QX_FieldValue* value = take(maker.field);
    if (!value) {
      const size_t size = place ? BlockBytes(maker.create) : 0;
      value = size ? MakeInBlock(place, maker) : NewValue(maker.field);
      place += size;
    }
    if (!value) continue;
    *tail = value;
    tail = &value->mNext;
  }
  // Values of fields the schema does not name keep their order, last.
  *tail = rest;
  mFirstField = first;
  // The values live on but have new neighbours, so searches start again from the front.
  ForgetFound();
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
    // The temporary value never joins the list, so asking for a text does not change the record.
    // Without a factory the text stays empty.
    QX_FieldValue* temp = create(schema_field);
    if (temp) temp->GetAsString(out, true);
    delete temp;
  }
}

void QX_Record::DeleteFields() {
  ForgetFound();
  while (QX_FieldValue* value = mFirstField) {
    mFirstField = value->mNext;
    value->mNext = nullptr;
    // A value inside the block only has its destructor run, since its address was never allocated
    // by itself; the block can be freed once the last of them is gone.
    if (InValueBlock(value))
      value->~QX_FieldValue();
    else
      delete value;
  }
  QXU_Free(mValueBlock);
  // With the list and the block both reset, the record can be filled again, and a further call
  // finds no values to destroy.
  mValueBlock = mValueBlockEnd = nullptr;
}

void QX_Record::ClearFields() {
  // The values stay in the list, so the hint and the slots remain valid.
  for (QX_FieldValue* f = mFirstField; f; f = f->mNext) f->Clear();
}
