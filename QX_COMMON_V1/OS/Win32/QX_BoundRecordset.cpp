/*
 * Moves a record's values between the table and a page through an edit copy. A move runs in the
 * base recordset first, then RefreshAfter starts a new copy and has the items load. They ask for
 * their fields through GetField, which fills the copy from the current record as it goes. Update
 * runs the other way: controls into the copy, copy into the current record, current record into
 * the table. mRecordEdit stays null until the first refresh or the first GetField, so the methods
 * that read it allow for that.
 */
#include "QX_BoundRecordset.h"

#include "QX_Assert.h"
#include "QX_BoundItem.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

// Gives back the count taken in AddBoundItem instead of deleting, so an item that is still
// referenced elsewhere survives its removal.
void QX_BoundRecordset::ItemArray::DeleteElement(void* element) { static_cast<QX_BoundItem*>(element)->Release(); }

QX_BoundRecordset::QX_BoundRecordset() : mRecordEdit(nullptr) {}

QX_BoundRecordset::QX_BoundRecordset(QX_Filter* filter) : QX_Recordset(filter), mRecordEdit(nullptr) {}

QX_BoundRecordset::~QX_BoundRecordset() {
  delete mRecordEdit;
  mBoundItems.FreeAll();
}

// A new record counts even when the cursor is at either end. The iterator is tested first, so a
// recordset without one is simply off a record.
bool QX_BoundRecordset::OnRecord() { return mRecordIter && (IsNew() || (!Bof() && !Eof())); }

void QX_BoundRecordset::RefreshAfter(const QX_Status& status) {
  // A move that ends before the first or after the last record has no
  // record to show: the controls keep what they show.
  if (status.Ok() && OnRecord()) Refresh(true);
}

void QX_BoundRecordset::MoveFirst(QX_Status& status) {
  QX_Recordset::MoveFirst(status);
  RefreshAfter(status);
}

void QX_BoundRecordset::MoveNext(QX_Status& status) {
  QX_Recordset::MoveNext(status);
  RefreshAfter(status);
}

void QX_BoundRecordset::MovePrev(QX_Status& status) {
  QX_Recordset::MovePrev(status);
  RefreshAfter(status);
}

void QX_BoundRecordset::MoveLast(QX_Status& status) {
  QX_Recordset::MoveLast(status);
  RefreshAfter(status);
}

void QX_BoundRecordset::Move(QX_Status& status, int32_t position) {
  QX_Recordset::Move(status, position);
  RefreshAfter(status);
}

// A search that finds nothing leaves the edit copy and its pending changes alone.
bool QX_BoundRecordset::FindRecId(QX_Status& status, int32_t record_id) {
  const bool found = QX_Recordset::FindRecId(status, record_id);
  if (found) RefreshAfter(status);
  return found;
}

void QX_BoundRecordset::AddNew(QX_Status& status) {
  QX_Recordset::AddNew(status);
  RefreshAfter(status);
}

// Cancelling in an empty table leaves no record to load, hence the count. Count reports into the
// same status, which RefreshAfter checks again.
void QX_BoundRecordset::CancelNew(QX_Status& status) {
  QX_Recordset::CancelNew(status);
  if (status.Ok() && Count(status) > 0) RefreshAfter(status);
}

void QX_BoundRecordset::Update(QX_Status& status) {
  if (!OnRecord()) {
    status.SetDesc("There is no record to save.");
    return;
  }
  // The order matters: a control's pending change reaches the table only if it is in the copy
  // before the copy is written to the current record.
  SaveAll();
  CopyEditToCurrent();
  QX_Recordset::Update(status);
}

void QX_BoundRecordset::Delete(QX_Status& status) {
  QX_Recordset::Delete(status);
  if (!status.Ok()) return;
  const int32_t left = Count(status);
  if (!status.Ok()) return;
  if (left > 0) {
    RefreshAfter(status);
    return;
  }
  // The table is empty: the controls show the empty values of a record
  // that is not there.
  AddNew(status);
  // The base's version is called directly: it drops the new record without the count and refresh
  // of this class's CancelNew.
  if (status.Ok()) QX_Recordset::CancelNew(status);
}

QX_FieldValue* QX_BoundRecordset::CurrentField(const QX_SchemaField* schema_field) {
  if (!OnRecord()) return nullptr;
  QX_Record* current = GetRecord();
  return current ? current->FieldBySchemaField(schema_field, true) : nullptr;
}

// Off a record there is nothing to compare with, so an edit field then counts as changed only when
// it is not empty.
bool QX_BoundRecordset::FieldDiffers(const QX_FieldValue* edit) {
  const QX_FieldValue* current = CurrentField(edit->SchemaField());
  return current ? edit->Compare(*current) != 0 : !edit->IsEmpty();
}

// Looks the field up without making it, so asking does not enlarge the copy. Unlike IsModified it
// does not store the controls first: a change still pending in a control is not seen.
bool QX_BoundRecordset::IsFieldModified(const QX_SchemaField* schema_field) {
  QX_FieldValue* edit = mRecordEdit ? mRecordEdit->FieldBySchemaField(schema_field, false) : nullptr;
  return edit && FieldDiffers(edit);
}

bool QX_BoundRecordset::IsFieldModifiedById(int32_t field_id) {
  QX_SchemaTable* table = SchemaTable();
  QX_SchemaField* schema_field = table ? table->FindField(field_id) : nullptr;
  return schema_field && IsFieldModified(schema_field);
}

bool QX_BoundRecordset::IsModified() {
  SaveAll();
  if (!mRecordEdit) return false;
  for (QX_RecordFieldIter it = mRecordEdit->FieldIter(); it.Current(); it.Next())
    if (FieldDiffers(it.Current())) return true;
  return false;
}

// Needs a record iterator; without one the result is null.
QX_FieldValue* QX_BoundRecordset::GetField(const QX_SchemaField* schema_field) {
  QX_ASSERT(mRecordIter != NULL);
  if (!mRecordIter || !schema_field) return nullptr;
  if (!mRecordEdit) mRecordEdit = QX_NEW QX_Record(Table());
  // The first look-up only tells whether the copy already has the field. One that is there may
  // hold a pending change and is returned untouched; only a field made just now takes the current
  // record's value.
  QX_FieldValue* edit = mRecordEdit->FieldBySchemaField(schema_field, false);
  if (edit) return edit;
  edit = mRecordEdit->FieldBySchemaField(schema_field, true);
  const QX_FieldValue* current = CurrentField(schema_field);
  if (edit && current) edit->Assign(*current);
  return edit;
}

QX_FieldValue* QX_BoundRecordset::GetFieldById(int32_t field_id) {
  QX_SchemaTable* table = SchemaTable();
  QX_SchemaField* schema_field = table ? table->FindField(field_id) : nullptr;
  QX_ASSERT(schema_field != NULL);
  return schema_field ? GetField(schema_field) : nullptr;
}

QX_Record* QX_BoundRecordset::GetEditRecord() {
  QX_ASSERT(mRecordEdit != NULL);
  return mRecordEdit;
}

// Only links the item to this recordset; nothing is loaded or shown until a later Refresh or
// Attach.
void QX_BoundRecordset::AddBoundItem(QX_BoundItem* item) {
  item->AddRef();
  mBoundItems.Add(item);
  item->SetRecordset(this);
}

void QX_BoundRecordset::RemoveBoundItem(QX_BoundItem* item) {
  // The link is cleared first because the removal may release the last count, after which the item
  // must not be touched.
  item->SetRecordset(nullptr);
  mBoundItems.Remove(item, true);
}

// When several items share an id, the first one added is found.
QX_BoundItem* QX_BoundRecordset::FindBoundItem(uint16_t ctrl_id) const {
  for (int32_t i = 0; i < mBoundItems.Count(); ++i)
    if (mBoundItems.GetAt(i)->GetCtrlId() == ctrl_id) return mBoundItems.GetAt(i);
  return nullptr;
}

// With false the copy and its pending changes stay, and the items just load again. With true the
// old copy is deleted, so a pointer from GetEditRecord does not outlive the call.
void QX_BoundRecordset::Refresh(bool newEditRecord) {
  if (newEditRecord) {
    delete mRecordEdit;
    mRecordEdit = QX_NEW QX_Record(Table());
  }
  for (int32_t i = 0; i < mBoundItems.Count(); ++i) mBoundItems.GetAt(i)->Load(this);
}

void QX_BoundRecordset::SaveAll() {
  for (int32_t i = 0; i < mBoundItems.Count(); ++i) mBoundItems.GetAt(i)->Save(this);
}

// Writes just the fields present in the copy; the current record's other fields keep their values.
// Off a record CurrentField gives null and nothing is written.
void QX_BoundRecordset::CopyEditToCurrent() {
  if (!mRecordEdit) return;
  for (QX_RecordFieldIter it = mRecordEdit->FieldIter(); it.Current(); it.Next())
    if (QX_FieldValue* current = CurrentField(it.Current()->SchemaField())) current->Assign(*it.Current());
}
