// The distinct index of a source index: for every run of records that the
// source orders as equal, the source position where the run starts,
// ascending. It serves one record per distinct key.
#pragma once
#include "QX_DbIndex.h"

class QX_DbIndexExclusive : public QX_DbIndex {
  QX_DECLARE_TYPE(QX_DbIndexExclusive, QX_DbIndex)

 public:
  // The source must already be in the table.
  QX_DbIndexExclusive(QX_DbTable* table, int32_t index_id, int32_t source_index_id);

  // Run after the source placed the record.
  void RecordInsert(QX_Status& status, QX_Record* record) override;
  // Run before the source forgets the record.
  void RecordDelete(QX_Status& status, QX_Record* record) override;
  bool KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) override {
    return mSourceIndex->KeyChanged(status, old_record, new_record);
  }
  // Not offered: the row holds source positions, not record ids.
  int32_t IndexOf(QX_Status& status, int32_t record_id) override;
  // The first record of the group at the position.
  int32_t GetAt(QX_Status& status, int32_t position) override;
  int32_t RowCount() const override { return 1; }
  // The entry is a source position (the context carries the source's row).
  int CompareRecord(const QX_DbIndexSearch& context, int32_t entry) override;
  bool IsComplete() const override { return false; }
  bool Includes(QX_Record* record) const override { return mSourceIndex->Includes(record); }
  int32_t GetKeyFields(const QX_SchemaField** keys, int32_t max) const override {
    return mSourceIndex->GetKeyFields(keys, max);
  }
  int CompareKeys(QX_Record* key, QX_Record* stored) const override { return mSourceIndex->CompareKeys(key, stored); }
  bool ComparesKeys() override { return mSourceIndex->ComparesKeys(); }
  int CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const override {
    return mSourceIndex->CompareWithKey(key, stored);
  }

  // The source's first row, read-only, its entries read through the
  // source's RowOf.
  QX_Ref<QX_DbMemRecord> LoadSourceRow(QX_Status& status);
  // The record id at a source position of the context's source row; -1
  // (a record that no read finds) outside it.
  static int32_t SourceEntry(const QX_DbIndexSearch& context, int32_t position);

  QX_DbIndex* mSourceIndex;

 protected:
  QX_DbIndexVirtual* NewVirtualIndex(QX_Filter* filter) override;
  // A search context over the source's row for the key record.
  static void SetUpContext(QX_DbIndexSearch& context, const QX_DbIndexRow& source_row, QX_Record* key);

 private:
  // Where a change of the record lands: the source's row, the record's
  // position in it and this index's own row. False when one is missing.
  bool LocateChange(QX_Status& status, QX_Record* record, QX_DbMemRecord& source, int32_t& position,
                    QX_DbMemRecord& own);
  // Adds delta to every entry from the position on.
  void RowShift(QX_Status& status, const QX_DbIndexRow& row, int32_t from, int32_t delta);
};
