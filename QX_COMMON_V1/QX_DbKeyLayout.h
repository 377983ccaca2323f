// Where each key field's value lies in a compact key (QX_DbKey) of a table,
// and how it is written there. Every field has a cell at a fixed offset: a
// one-word value's order word (4 bytes), a double (8), a fixed-point value
// (a byte that is 1 when it holds no number, then the 8-byte number of
// QX_DbKeyValue), a text's offset from the key's start (4). The texts follow
// the cells, each ended by a zero. Host byte order: a key lives in memory
// only, never in a file.
#pragma once
#include "QX_DbKeyValue.h"
#include "QX_Ref.h"

#include <cstdint>
#include <vector>

class QX_DbKey;
class QX_FieldValue;
class QX_Record;
class QX_SchemaField;

class QX_DbKeyLayout {
 public:
  explicit QX_DbKeyLayout(const std::vector<const QX_SchemaField*>& fields);
  QX_DbKeyLayout(const QX_DbKeyLayout&) = delete;
  QX_DbKeyLayout& operator=(const QX_DbKeyLayout&) = delete;

  const std::vector<const QX_SchemaField*>& Fields() const { return mFields; }
  // True when keys of this layout hold the field's values.
  bool Holds(const QX_SchemaField* field) const;
  // The record's values of the fields into the key; a field the record
  // lacks at its default value, as compares read a stored record.
  void Encode(QX_Record* record, QX_DbKey& key) const;
  // The field's value in the key's bytes; kOpaque when not held.
  QX_DbKeyValue ValueAt(const uint8_t* bytes, const QX_SchemaField* field) const;

 private:
  struct Cell {
    QX_DbKeyValue::Kind kind;
    int32_t offset;
    // What a record without the field holds.
    QX_Ref<QX_FieldValue> fallback;
  };
  const Cell* CellOf(const QX_SchemaField* field) const;

  std::vector<const QX_SchemaField*> mFields;
  std::vector<Cell> mCells;
  int32_t mCellBytes = 0;
};
