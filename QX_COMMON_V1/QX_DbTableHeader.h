// A description of a table's fields and indexes kept as the table's own
// first record (position QXDB_HEADER), for callers that want one; no table
// operation uses it. Only a table without index rows can hold it. Layout
// (little-endian): field count, index count; per field type and name; per
// index id, value (its row count) and name (its class).
#pragma once
#include "QX_ArrayT.h"
#include "QX_Object.h"
#include "QX_String.h"

#include <cstdint>

class QX_DbIndex;
class QX_DbTable;
class QX_SchemaField;
class QX_Status;

#define QXDB_HEADER 0

class QX_DbTableHeader : public QX_Object {
 public:
  struct FieldDesc {
    QX_String mName;
    int32_t mType = 0;
  };
  struct IndexDesc {
    int32_t mId = -1;
    int32_t mValue = 0;
    QX_String mName;
  };

  void AddField(const QX_SchemaField* schema_field);
  // The position of the descriptor with that name, else -1.
  int32_t FindField(const char* name) const;
  bool FieldMatches(int32_t position, const QX_SchemaField* schema_field) const;
  void AddIndex(QX_DbIndex* index);
  int32_t FindIndex(int32_t index_id) const;
  bool IndexMatches(int32_t position, QX_DbIndex* index) const;
  int32_t FieldCount() const { return mFields.Count(); }
  int32_t IndexCount() const { return mIndexes.Count(); }

  int32_t Size() const;
  // Stores the record at position 0: with create as the table's first new
  // record, else in place of the one there. One change of the table.
  void Write(QX_Status& status, QX_DbTable* table, bool create);
  // Appends the descriptors the record at position 0 holds; a record that
  // does not decode fails the status.
  void Read(QX_Status& status, QX_DbTable* table);

 private:
  QX_ArrayT<FieldDesc> mFields;
  QX_ArrayT<IndexDesc> mIndexes;
};
