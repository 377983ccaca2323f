/*
 * Fills a combo box with one item per record of mLookup, so that an item's index stands for the
 * record's position in the sort order. Attach and Open open the recordset and then set the
 * callback, whose immediate reset notice counts the records and refills the box. Filling,
 * selecting by key and reading the key share mLookup's cursor and leave it moved.
 */
#include "QX_ComboBoxTableLookup.h"

#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_TableCreate.h"

QX_ComboBoxTableLookup::QX_ComboBoxTableLookup(QX_Wnd* parent, QX_SchemaTable* schemaTable, int32_t sortIndexId,
                                               int32_t displayFieldId, int32_t keyFieldId)
    : QX_ComboBox(parent),
      mTableCreate(nullptr),
      mSchemaTable(schemaTable),
      mSortIndexId(sortIndexId),
      mDisplayFieldId(displayFieldId),
      mKeyFieldId(keyFieldId),
      mLookup(nullptr) {}

QX_ComboBoxTableLookup::QX_ComboBoxTableLookup(QX_Wnd* parent, QX_TableCreate* tableCreate, int32_t sortIndexId,
                                               int32_t displayFieldId, int32_t keyFieldId)
    : QX_ComboBoxTableLookup(parent, tableCreate ? tableCreate->SchemaTable() : nullptr, sortIndexId, displayFieldId,
                             keyFieldId) {
  // The count taken here keeps the parameters alive until the destructor, which deletes the
  // recordset opened with them before releasing them.
  mTableCreate = tableCreate;
  if (mTableCreate) mTableCreate->AddRef();
}

QX_ComboBoxTableLookup::~QX_ComboBoxTableLookup() {
  delete mLookup;
  if (mTableCreate) mTableCreate->Release();
}

QX_Filter* QX_ComboBoxTableLookup::CreateFilter(QX_SchemaTable* schemaTable, int32_t indexId) {
  return QX_NEW QX_Filter(schemaTable, indexId);
}

// The recordset is made once and reused; a later call gives it a new filter and opens it again.
bool QX_ComboBoxTableLookup::OpenLookup(QX_Status& status, QX_Filter* filter) {
  if (!mLookup) mLookup = QX_NEW QX_Recordset;
  mLookup->SetFilter(filter);
  return mTableCreate ? mLookup->Open(status, mTableCreate) : mLookup->OpenDefault(status);
}

void QX_ComboBoxTableLookup::Attach(HWND handle) {
  QX_Wnd::Attach(handle);
  QX_Status status;
  // The result is not consulted: the reset notice sent by SetCallback makes its own count and
  // takes a failed one as zero.
  OpenLookup(status, CreateFilter(mSchemaTable, mSortIndexId));
  SetCallback(this, &QX_ComboBoxTableLookup::TextCallback);
}

// On failure the callback is not set again, so no refill happens and the box keeps its present
// items.
bool QX_ComboBoxTableLookup::Open(QX_Status& status, QX_Filter* filter) {
  if (!OpenLookup(status, filter)) return false;
  SetCallback(this, &QX_ComboBoxTableLookup::TextCallback);
  return true;
}

void QX_ComboBoxTableLookup::TextCallback(void* object, QX_String& text, QX_ComboBox* combo, int32_t index) {
  static_cast<QX_ComboBoxTableLookup*>(object)->GetItemText(text, combo, index);
}

void QX_ComboBoxTableLookup::GetItemText(QX_String& text, QX_ComboBox*, int32_t index) {
  text = "";
  QX_Status status;
  // The notice sets the count before Fill, which calls back here for indexes 0 to count - 1. Those
  // calls take the other branch, so the nesting ends there.
  if (index == -1) {
    SetItemCount(mLookup ? mLookup->Count(status) : 0);
    if (!status.Ok()) SetItemCount(0);
    Fill();
    return;
  }
  if (!mLookup) return;
  mLookup->Move(status, index);
  if (!status.Ok()) return;
  if (QX_FieldValue* field = mLookup->GetFieldById(mDisplayFieldId)) field->GetAsString(text, true);
}

void QX_ComboBoxTableLookup::Fill() {
  if (!mHandle) return;
  // Read before the reset, which loses the selection. It is put back by position, not by key, and
  // dropped when the box has shrunk: index 4 with 3 records left selects nothing.
  const int32_t selected = GetCurSel();
  ResetContent();
  const int32_t count = CallbackItemCount();
  for (int32_t i = 0; i < count; ++i) {
    QX_String text;
    GetItemText(text, this, i);
    AddString(text.c_str(), i);
  }
  if (selected >= 0 && selected < count) QX_ComboBox::SetCurSel(selected);
}

void QX_ComboBoxTableLookup::SelectByKey(int32_t key) {
  if (key == -1) {
    SetCurSel(-1);
    return;
  }
  if (!mLookup) return;
  QX_Status status;
  // Here the key is the record id and mLookup finds it directly. A missing record clears the
  // selection, whereas the early returns of the key field path below leave it unchanged.
  if (mKeyFieldId == -1) {
    if (mLookup->FindRecId(status, key) && status.Ok()) {
      SetCurSel(mLookup->CurrentIdx());
    } else {
      QX_ASSERT(false);
      SetCurSel(-1);
    }
    return;
  }
  QX_SchemaField* keyField = mSchemaTable ? mSchemaTable->FindField(mKeyFieldId) : nullptr;
  QX_SchemaField* recIdField = mSchemaTable ? mSchemaTable->FieldIter().Current() : nullptr;
  if (!keyField || !recIdField) return;
  // A second recordset finds the record by key, with the key field's id serving as the index id.
  // Its position there would be in key order, so the record id is taken from it and sought in
  // mLookup, whose position matches the box.
  QX_Recordset byKey(CreateFilter(mSchemaTable, mKeyFieldId));
  const bool opened = mTableCreate ? byKey.Open(status, mTableCreate) : byKey.OpenDefault(status);
  if (!opened || !status.Ok()) return;
  QX_Ref<QX_FieldValue> search(QX_NEW QX_FieldValue(keyField, key));
  if (!byKey.Find(status, search.Get()) || !status.Ok()) return;
  QX_FieldValue* recId = byKey.GetStoredField(recIdField);
  if (!recId || !mLookup->FindRecId(status, recId->GetInt32()) || !status.Ok()) return;
  SetCurSel(mLookup->CurrentIdx());
}

// Works back from position to record: moves mLookup to the selected index and reads the key there.
// A failed move or a missing field also gives -1.
int32_t QX_ComboBoxTableLookup::GetSelectedKey() {
  const int32_t selected = GetCurSel();
  if (selected < 0 || !mLookup) return -1;
  QX_Status status;
  mLookup->Move(status, selected);
  if (!status.Ok()) return -1;
  // Without a key field the table's first field is read as the record id, as SelectByKey does.
  QX_SchemaField* keyField = mKeyFieldId == -1 ? (mSchemaTable ? mSchemaTable->FieldIter().Current() : nullptr)
                                               : (mSchemaTable ? mSchemaTable->FindField(mKeyFieldId) : nullptr);
  QX_FieldValue* value = keyField ? mLookup->GetStoredField(keyField) : nullptr;
  return value ? value->GetInt32() : -1;
}
