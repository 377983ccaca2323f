// The where part of a filter: which records match. It is applied by binary
// search over the ordering index, so it may only test that index's leading
// key fields, and its Compare answers held value against record: negative
// when the held value sorts before the record's.
#pragma once
#include "QX_Object.h"

#include <cstdint>

class QX_Record;
class QX_SchemaField;

class QX_FilterWhere : public QX_Object {
  QX_DECLARE_TYPE(QX_FilterWhere, QX_Object)

 public:
  // Every record matches.
  virtual int Compare(QX_Record*) const { return 0; }
  // True when the fields this part tests are, in order, the leading fields
  // of the given index keys: only then can that index serve it.
  virtual bool LeadsKeys(const QX_SchemaField* const*, int32_t) const { return true; }
};
