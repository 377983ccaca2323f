/*
 * Builds a description of a table's fields and indexes, compares it with live ones, and moves it
 * to and from the record at QXDB_HEADER. A caller fills it with AddField and AddIndex before
 * Write, or with Read from a stored record, and then compares position by position. Write lays the
 * bytes out in a local buffer first and copies them into the table's record between ChangeBegin
 * and ChangeEnd. Size, Write and Read each spell out the same layout, so a change to one needs the
 * other two changed as well.
 */
#include "QX_DbTableHeader.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbIndex.h"
#include "QX_DbTable.h"
#include "QX_DbUtility.h"
#include "QX_SchemaField.h"
#include "QX_Status.h"

void QX_DbTableHeader::AddField(const QX_SchemaField* schema_field) {
  FieldDesc desc;
  desc.mName = schema_field->Name();
  desc.mType = schema_field->Type();
  mFields.Add(desc);
}

int32_t QX_DbTableHeader::FindField(const char* name) const {
  for (int32_t i = 0; i < mFields.Count(); i++)
    if (mFields.GetAt(i).mName == name) return i;
  return -1;
}

bool QX_DbTableHeader::FieldMatches(int32_t position, const QX_SchemaField* schema_field) const {
  const FieldDesc& desc = mFields.GetAt(position);
  return desc.mType == schema_field->Type() && desc.mName == schema_field->Name();
}

void QX_DbTableHeader::AddIndex(QX_DbIndex* index) {
  IndexDesc desc;
  desc.mId = index->GetIndexId();
  // A snapshot: once the index's row count changes, IndexMatches fails even though id and type are
  // still the same.
  desc.mValue = index->RowCount();
  desc.mName = index->GetType();
  mIndexes.Add(desc);
}

int32_t QX_DbTableHeader::FindIndex(int32_t index_id) const {
  for (int32_t i = 0; i < mIndexes.Count(); i++)
    if (mIndexes.GetAt(i).mId == index_id) return i;
  return -1;
}

bool QX_DbTableHeader::IndexMatches(int32_t position, QX_DbIndex* index) const {
  const IndexDesc& desc = mIndexes.GetAt(position);
  return desc.mId == index->GetIndexId() && desc.mValue == index->RowCount() && desc.mName == index->GetType();
}

// The 8 is the two counts; a field adds 4 for its type and an index 8 for id and value, each plus
// its name with the closing NUL. One field named "id" and no index give 8 + 4 + 3 = 15.
int32_t QX_DbTableHeader::Size() const {
  int32_t size = 8;
  for (int32_t i = 0; i < mFields.Count(); i++) size += 4 + QX_DbUtility::StringSize(mFields.GetAt(i).mName);
  for (int32_t i = 0; i < mIndexes.Count(); i++) size += 8 + QX_DbUtility::StringSize(mIndexes.GetAt(i).mName);
  return size;
}

void QX_DbTableHeader::Write(QX_Status& status, QX_DbTable* table, bool create) {
  if (!status.Ok()) return;
  const int32_t size = Size();
  QX_Buffer bytes(size);
  uint8_t* pch = bytes.Data();
  const uint8_t* end = pch + size;
  QX_DbUtility::PutInt32(pch, end, mFields.Count());
  QX_DbUtility::PutInt32(pch, end, mIndexes.Count());
  for (int32_t i = 0; i < mFields.Count(); i++) {
    QX_DbUtility::PutInt32(pch, end, mFields.GetAt(i).mType);
    QX_DbUtility::PutString(pch, end, mFields.GetAt(i).mName);
  }
  for (int32_t i = 0; i < mIndexes.Count(); i++) {
    QX_DbUtility::PutInt32(pch, end, mIndexes.GetAt(i).mId);
    QX_DbUtility::PutInt32(pch, end, mIndexes.GetAt(i).mValue);
    QX_DbUtility::PutString(pch, end, mIndexes.GetAt(i).mName);
  }
  QX_ASSERT(pch == end);
  // False means that no change was opened, so ChangeEnd must not follow.
  if (!table->ChangeBegin(status)) return;
  QX_Ref<QX_DbMemRecord> mem_record;
  table->NewMemRecord(mem_record);
  if (create) {
    int32_t position = -1;
    table->MemRecordInsert(status, size, mem_record.Get(), &position);
    // Only a table's first record can be its header.
    if (status.Ok() && position != QXDB_HEADER)
      status.SetDesc("*** A table header can only be written as the table's first record ***");
  } else {
    table->MemRecordResize(status, QXDB_HEADER, size, mem_record.Get());
  }
  if (status.Ok()) table->MemRecordCopy(status, mem_record->Data(), 0, bytes.Data(), size);
  if (status.Ok()) table->MemRecordWrite(status, QXDB_HEADER, mem_record.Get());
  table->CheckStatus(status);
  // Reached after a failure too, since the change begun above has to be ended.
  table->ChangeEnd(status);
}

void QX_DbTableHeader::Read(QX_Status& status, QX_DbTable* table) {
  QX_Ref<QX_DbMemRecord> mem_record;
  table->NewMemRecord(mem_record);
  table->MemRecordRead(status, QXDB_HEADER, mem_record.Get(), true);
  if (!table->CheckStatus(status)) return;
  const uint8_t* pch = mem_record->Data();
  const uint8_t* end = pch + mem_record->mDbRecord->mLength;
  int32_t fields, indexes;
  // A negative count would skip its loop and pass for an empty list, so it is refused here. A
  // count that is too large needs no test: the getters fail once the bytes run out.
  bool ok = QX_DbUtility::GetInt32(pch, end, fields) && QX_DbUtility::GetInt32(pch, end, indexes) && fields >= 0 &&
            indexes >= 0;
  for (int32_t i = 0; ok && i < fields; i++) {
    FieldDesc desc;
    ok = QX_DbUtility::GetInt32(pch, end, desc.mType) && QX_DbUtility::GetString(pch, end, desc.mName);
    if (ok) mFields.Add(desc);
  }
  for (int32_t i = 0; ok && i < indexes; i++) {
    IndexDesc desc;
    ok = QX_DbUtility::GetInt32(pch, end, desc.mId) && QX_DbUtility::GetInt32(pch, end, desc.mValue) &&
         QX_DbUtility::GetString(pch, end, desc.mName);
    if (ok) mIndexes.Add(desc);
  }
  // Descriptors decoded before the damage stay in the lists.
  if (!ok) status.SetDesc("The table header record is damaged.");
}
