// The cursor interface under every recordset; every operation does nothing
// until a kind gives it a body.
#pragma once
#include "QX_Object.h"

#include <cstdint>

class QX_FieldValue;
class QX_Record;
class QX_Status;

// Together the defaults describe an empty set: Bof and Eof both true, count 0, index -1 and no
// record, so a loop that runs until Eof never starts. The status parameters stay untouched, so an
// operation that a kind does not override reports no error; Find's false is the one sign of it
// there.
class QX_RecordIter : public QX_Object {
 public:
  virtual void Requery(QX_Status&) {}
  virtual bool Bof() const { return true; }
  virtual bool Eof() const { return true; }
  virtual void MoveFirst(QX_Status&) {}
  virtual void MoveLast(QX_Status&) {}
  virtual void MoveNext(QX_Status&) {}
  virtual void MovePrev(QX_Status&) {}
  virtual int32_t Count(QX_Status&) { return 0; }
  virtual void Move(QX_Status&, int32_t) {}
  virtual void AddNew(QX_Status&) {}
  virtual void CancelNew(QX_Status&) {}
  virtual bool IsNew() const { return false; }
  virtual void FindScan(QX_Status&, int32_t, int32_t, bool, bool) {}
  virtual bool Find(QX_Status&, QX_FieldValue*, QX_FieldValue*, QX_FieldValue*) { return false; }
  virtual int32_t CurrentIdx() const { return -1; }
  virtual QX_Record* GetRecord() { return nullptr; }
  virtual void Reload(QX_Status&) {}
  virtual void Update(QX_Status&) {}
  virtual void Delete(QX_Status&) {}
};
