// An in-memory index for one record iterator whose filter has a where part:
// the run of its source index's records that the where part matches, in the
// source's order. Never stored; emptied by every change of the table and
// built again on next use.
#pragma once
#include "QX_ArrayT.h"
#include "QX_DbIndex.h"

class QX_DbIndexVirtual : public QX_DbIndex {
  QX_DECLARE_TYPE(QX_DbIndexVirtual, QX_DbIndex)

 public:
  // The filter belongs to the record iterator, which outlives this index.
  QX_DbIndexVirtual(QX_DbTable* table, int32_t index_id, QX_DbIndex* source, QX_Filter* filter);
  ~QX_DbIndexVirtual() override;

  void RecordDelete(QX_Status&, QX_Record*) override { Invalidate(); }
  void RecordInsert(QX_Status&, QX_Record*) override { Invalidate(); }
  void RecordUpdate(QX_Status&, QX_Record*) override { Invalidate(); }
  bool KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) override {
    return mSourceIndex->KeyChanged(status, old_record, new_record);
  }
  // -1 when building fails.
  int32_t Count(QX_Status& status) override;
  // The first selected record whose leading source keys equal the values.
  bool Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value, QX_FieldValue* value_1,
            QX_FieldValue* value_2) override;
  int32_t IndexOf(QX_Status& status, int32_t record_id) override;
  int32_t GetAt(QX_Status& status, int32_t position) override;
  int32_t RowCount() const override { return 0; }
  void CreateRows(QX_Status&) override {}
  bool SerializeIn(const uint8_t*&, const uint8_t*) override { return true; }
  void SerializeOut(QX_Buffer&) const override {}
  // The where part against the record with that unique id.
  int CompareRecord(const QX_DbIndexSearch& context, int32_t entry) override;
  int32_t GetKeyFields(const QX_SchemaField** keys, int32_t max) const override {
    return mSourceIndex->GetKeyFields(keys, max);
  }
  int CompareKeys(QX_Record* key, QX_Record* stored) const override { return mSourceIndex->CompareKeys(key, stored); }
  virtual void Build(QX_Status& status);

  QX_DbIndex* mSourceIndex;
  QX_ArrayT<int32_t> mVirtualColl;

 protected:
  void Invalidate();
  // The where part against a stored record; 0 when the read fails.
  int CompareWhere(QX_Status& status, int32_t record_id);
  bool Ensure(QX_Status& status);

  QX_Filter* mFilter;
  bool mBuilt;
};
