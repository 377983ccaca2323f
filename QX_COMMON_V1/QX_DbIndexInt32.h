// A key-ordered index whose first key field is an int32: beside the row of
// unique ids it keeps a second row of those keys, so that searches compare
// stored numbers. A tie on a further key is broken by the prefix column of
// those keys (many records share a first key: a parent of 0, one invoice's
// lines), else by the record's key.
#pragma once
#include "QX_DbIndexSingle.h"
#include "QX_Seam.h"

class QX_DbIndexRow;

class QX_DbIndexInt32 : public QX_DbIndexSingle {
  QX_DECLARE_TYPE(QX_DbIndexInt32, QX_DbIndexSingle)

 public:
  // Entries an insert may move in each flat row before the rows go into
  // chunks for the rest of the scope (tests take every changed row into
  // chunks with 0).
  static QX_Seam<int32_t> sFlatMoveLimit;

  QX_DbIndexInt32(QX_DbTable* table, int32_t index_id, int32_t field_id, int32_t field_id_1 = 0,
                  int32_t field_id_2 = 0);

  void RecordDelete(QX_Status& status, QX_Record* record) override;
  void RecordInsert(QX_Status& status, QX_Record* record) override;
  // The first record whose first key equals the value; one value only.
  bool Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value, QX_FieldValue* value_1,
            QX_FieldValue* value_2) override;
  void CreateRows(QX_Status& status) override;
  int32_t RowCount() const override { return 2; }
  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  void SerializeOut(QX_Buffer& buffer) const override;
  int CompareRecord(const QX_DbIndexSearch& context, int32_t entry) override;

  // The value row: the first key of each entry of the id row.
  QX_Ref<QX_DbMemRecord> LoadValueRow(QX_Status& status, bool read_only, bool lay_out = true) {
    return LoadRow(status, ValueRowIdx(), read_only, lay_out);
  }

 protected:
  int32_t ValueRowIdx() { return RecordIdx() + 1; }
  // Ordered by its base's compare, first key field included.
  bool OrdersAsPlain() const override { return typeid(*this) == typeid(QX_DbIndexInt32); }

  QX_DbIndexVirtual* NewVirtualIndex(QX_Filter* filter) override;

 private:
  // Gives both rows in chunks when an insert at the position would move more
  // than sFlatMoveLimit entries in a scope.
  void TakeIntoChunks(QX_DbMemRecord& ids, QX_DbMemRecord& values, int32_t position, QX_DbIndexRow& id_row,
                      QX_DbIndexRow& value_row);

  int32_t mValueRowUniqueId;
};
