// Like indexes for prefix lengths 1 .. count over one source, serving a
// prefix search of any length through the one that matches it. Each
// sub-index keeps its row; all carry the lookup's index id.
#pragma once
#include "QX_DbIndex.h"
#include "QX_PtrArrayT.h"

// Makes sub-index i (prefix length) of a lookup.
typedef QX_DbIndex* (*QX_DbIndexLikeFactory)(QX_DbTable* table, int32_t index_id, int32_t source_index_id,
                                             int32_t field_id, int32_t length);

class QX_DbIndexLookup : public QX_DbIndex {
  QX_DECLARE_TYPE(QX_DbIndexLookup, QX_DbIndex)

 public:
  // Without a factory the sub-indexes are QX_DbIndexLike.
  QX_DbIndexLookup(QX_DbTable* table, int32_t index_id, int32_t source_index_id, int32_t field_id, int32_t count,
                   QX_DbIndexLikeFactory factory = nullptr);

  void RecordDelete(QX_Status& status, QX_Record* record) override;
  void RecordInsert(QX_Status& status, QX_Record* record) override;
  bool KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) override;
  // Through the sub-index whose length is the pattern's (at most count);
  // an empty pattern matches every record, in the source's order.
  QX_DbRecordIter* CreateRecordIter(QX_Status& status, QX_Filter* filter) override;
  void CreateRows(QX_Status& status) override;
  int32_t RowCount() const override { return mSubIndexColl.Count(); }
  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  void SerializeOut(QX_Buffer& buffer) const override;
  bool IsComplete() const override { return false; }

  // True, with its place, when the index is one of the sub-indexes.
  bool FindSubIndex(const QX_DbIndex* index, int32_t* place) const;
  QX_DbIndex* SubIndex(int32_t place) const { return mSubIndexColl.GetAt(place); }

 private:
  QX_PtrArrayT<QX_DbIndex> mSubIndexColl;
  QX_DbIndex* mSourceIndex;
};
