// A recordset that keeps an edit copy of its current record and the bound
// items that tie the copy's fields to a page's controls. The controls show
// the copy, the page asks whether anything changed, and Update writes the
// copy into the current record and stores it. Every move shows the new
// current record and discards pending changes. A field is in the copy only
// once something asked for it; fields never asked for count as unchanged.
#pragma once
#include "QX_BoundItem.h"
#include "QX_PtrArrayT.h"
#include "QX_Recordset.h"

class QX_BoundRecordset : public QX_Recordset {
 public:
  QX_BoundRecordset();
  // Takes ownership of the filter.
  explicit QX_BoundRecordset(QX_Filter* filter);
  ~QX_BoundRecordset() override;

  void MoveFirst(QX_Status& status) override;
  void MoveNext(QX_Status& status) override;
  void MovePrev(QX_Status& status) override;
  void MoveLast(QX_Status& status) override;
  void Move(QX_Status& status, int32_t position) override;
  bool FindRecId(QX_Status& status, int32_t record_id) override;
  void AddNew(QX_Status& status) override;
  void CancelNew(QX_Status& status) override;
  // Stores every control, copies the edit record into the current record
  // and inserts or updates it.
  void Update(QX_Status& status) override;
  void Delete(QX_Status& status) override;
  bool IsFieldModified(const QX_SchemaField* schema_field) override;
  bool IsFieldModifiedById(int32_t field_id) override;
  // Stores every control first.
  bool IsModified() override;
  // The edit copy's field, made from the current record's value when absent.
  QX_FieldValue* GetField(const QX_SchemaField* schema_field) override;
  QX_FieldValue* GetFieldById(int32_t field_id) override;
  QX_FieldValue* GetEditField(const QX_SchemaField* schema_field) override { return GetField(schema_field); }
  QX_FieldValue* GetEditFieldById(int32_t field_id) override { return GetFieldById(field_id); }
  QX_Record* GetEditRecord() override;

  // Takes ownership of the item.
  void AddBoundItem(QX_BoundItem* item);
  // Lets a page's item go with the page's window; releases it.
  void RemoveBoundItem(QX_BoundItem* item);
  QX_BoundItem* GetBoundItem(int32_t idx) const { return mBoundItems.GetAt(idx); }
  int32_t BoundItemCount() const { return mBoundItems.Count(); }
  QX_BoundItem* FindBoundItem(uint16_t ctrl_id) const;
  // With newEditRecord the edit copy starts afresh; then every item shows
  // the value again.
  void Refresh(bool newEditRecord);
  // Stores every control into the edit record.
  void SaveAll();
  void CopyEditToCurrent();

 private:
  // On a stored record or a new one.
  bool OnRecord();
  // The current record's field, made when absent; null off a record.
  QX_FieldValue* CurrentField(const QX_SchemaField* schema_field);
  // Refreshes after a successful move that left the cursor on a record.
  void RefreshAfter(const QX_Status& status);
  bool FieldDiffers(const QX_FieldValue* edit);

  // Holds one count of each item.
  class ItemArray : public QX_PtrArrayT<QX_BoundItem> {
   public:
    ItemArray() : QX_PtrArrayT<QX_BoundItem>(true) {}
    ~ItemArray() override { FreeAll(); }

   protected:
    void DeleteElement(void* element) override;
  };

  ItemArray mBoundItems;
  QX_Record* mRecordEdit;
};
