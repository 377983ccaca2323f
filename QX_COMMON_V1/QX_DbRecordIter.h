// The cursor over one table in the order of one index: holds the current
// record and carries the edit cycle (add new, update, delete). Positions run
// 0 .. Count - 1 in the index's order.
#pragma once
#include "QX_RecordIter.h"
#include "QX_Ref.h"
#include "QX_Seam.h"

class QX_DbIndex;
class QX_DbTable;
class QX_Filter;

class QX_DbRecordIter : public QX_RecordIter {
 public:
  // Told between a delete and the move after it: where another thread's
  // scope may take the file.
  static QX_AtomicSeam<void (*)()> sAfterDelete;

  // With own_index the iterator gives the index back to the table when done.
  QX_DbRecordIter(QX_DbTable* table, QX_DbIndex* index, bool own_index, QX_Filter* filter);
  ~QX_DbRecordIter() override;

  void Requery(QX_Status& status) override { MoveFirst(status); }
  bool Bof() const override { return mState == kBof; }
  bool Eof() const override { return mState == kEof; }
  void MoveFirst(QX_Status& status) override;
  void MoveLast(QX_Status& status) override;
  void MoveNext(QX_Status& status) override;
  void MovePrev(QX_Status& status) override;
  int32_t Count(QX_Status& status) override;
  void Move(QX_Status& status, int32_t position) override;
  void AddNew(QX_Status& status) override;
  void CancelNew(QX_Status& status) override;
  bool IsNew() const override { return mMoveNew; }
  // The first record from the current one (or the start) whose int32 field
  // equals the value, wrapping to the start when asked.
  void FindScan(QX_Status& status, int32_t field_id, int32_t value, bool from_current, bool wrap) override;
  bool Find(QX_Status& status, QX_FieldValue* key, QX_FieldValue* key_1, QX_FieldValue* key_2) override;
  int32_t CurrentIdx() const override { return mCurrentIdx; }
  QX_Record* GetRecord() override;
  void Reload(QX_Status& status) override { LoadCurrent(status); }
  void Update(QX_Status& status) override;
  // Deletes the current record and moves to the one before it (to the
  // first when it was first). The status fails only when the record stays;
  // when the move after the delete fails, the iterator stands before the
  // first record with no current record.
  void Delete(QX_Status& status) override;
  virtual void LoadCurrent(QX_Status& status);

  void SetIndex(QX_DbIndex* index, bool own);
  QX_DbIndex* Index() const { return mIndex; }

 protected:
  static const int32_t kBof = -1;
  static const int32_t kEof = -2;
  static const int32_t kOn = 0;

  // After a move: leaves new-record mode (loading the current record), or
  // loads the current record when load is set.
  void Settle(QX_Status& status, bool load);

  QX_Ref<QX_DbTable> mTable;
  QX_DbIndex* mIndex;
  bool mOwnIndex;
  QX_Filter* mFilter;
  int32_t mState;
  bool mMoveNew;
  int32_t mCurrentIdx;
  QX_Ref<QX_Record> mRecord;
};
