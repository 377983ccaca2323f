// One record of a schema table in memory: the field values it holds, made on
// demand through each schema field's value factory.
#pragma once
#include "QX_ListIter.h"
#include "QX_Object.h"
#include "QX_String.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QX_FieldValue;
class QX_SchemaField;
class QX_SchemaTable;
class QX_Table;
typedef QX_ListIter<QX_FieldValue> QX_RecordFieldIter;

class QX_Record : public QX_Object {
  QX_DECLARE_TYPE(QX_Record, QX_Object)

 public:
  QX_Record() : mTable(nullptr), mFirstField(nullptr), mValueBlock(nullptr), mValueBlockEnd(nullptr) {}
  explicit QX_Record(QX_Table* table)
      : mTable(table), mFirstField(nullptr), mValueBlock(nullptr), mValueBlockEnd(nullptr) {}
  ~QX_Record() override { DeleteFields(); }
  QX_Record(const QX_Record&) = delete;
  QX_Record& operator=(const QX_Record&) = delete;

  QX_Table* Table() const { return mTable; }
  // The table's schema table; null for a record without a table.
  QX_SchemaTable* SchemaTable() const;

  void AddField(QX_FieldValue* field);
  // With create a missing value is made through the field's factory (null
  // when the schema lacks the field or it has no factory).
  QX_FieldValue* FieldById(int32_t field_id, bool create = false);
  QX_FieldValue* FieldBySchemaField(const QX_SchemaField* schema_field, bool create = false);
  QX_FieldValue* FieldFind(const char* name, bool create = false);
  // A new value for a field the record does not hold yet, placed after the
  // values it holds, without the search for one it holds: filling an empty
  // record field by field would otherwise walk every value made so far.
  QX_FieldValue* FieldNew(const QX_SchemaField* schema_field);
  bool HasFields() const { return mFirstField != nullptr; }
  // Gives the record a value for every field of the schema table, held in
  // the table's order ahead of values of fields outside it (the unique id).
  // A record filled one field at a time holds its values newest first, and
  // every walk in schema order (encoding, key copies, merging in stored
  // values) would search the whole list for each field. An empty record
  // makes its plain and fixed-point values in one block (a record read from
  // a table makes a value for every field, and a look-up makes a record per
  // read).
  void HoldEveryField(const QX_SchemaTable* schema_table);
  // Gives the record a value for each of the fields; an empty record makes
  // them in one block, in the order given (a key record holds the key
  // fields of its table alone).
  void HoldFields(const std::vector<const QX_SchemaField*>& fields);
  // The display text of the record's value for the field; for a field the
  // record lacks, the text of an empty value of its type.
  void FieldAsString(const QX_SchemaField* schema_field, QX_String& out);
  void DeleteFields();
  void ClearFields();
  // Values added one at a time come newest first, values made by FieldNew
  // in the order they were made (a decoded record's in schema order).
  QX_RecordFieldIter FieldIter() const { return QX_RecordFieldIter(mFirstField); }

 private:
  // A value of the schema field, not yet held (null without a factory).
  static QX_FieldValue* NewValue(const QX_SchemaField* schema_field);
  QX_FieldValue* MakeField(const QX_SchemaField* schema_field);
  // Values of the fields for an empty record, those of the library's own
  // kinds in one block; for_each calls its argument with each field and its
  // factory (QX_SchemaTable::FieldMaker).
  template <class ForEach>
  void MakeFields(ForEach for_each);
  bool InValueBlock(const QX_FieldValue* value) const {
    const char* at = reinterpret_cast<const char*>(value);
    return at >= mValueBlock && at < mValueBlockEnd;
  }
  // The held value that match accepts, else (with create) a new value for the
  // schema field that lookup finds in the record's schema table.
  template <class Match, class Lookup>
  QX_FieldValue* FindOrMake(Match match, bool create, Lookup lookup);

  QX_Table* mTable;
  QX_FieldValue* mFirstField;
  // The values MakeFields made together; each is destroyed in place and
  // the block freed once. Values made later stand alone.
  char* mValueBlock;
  char* mValueBlockEnd;
  static const int kFoundSlots = 8;
  static int FoundSlot(const QX_SchemaField* schema_field) {
    return static_cast<int>((reinterpret_cast<uintptr_t>(schema_field) * 0x9E3779B97F4A7C15ull) >> 61);
  }
  void ForgetFound();

  // The value found or made last: encoding, decoding and copying go through
  // the fields in schema order, which a decoded record holds, so a search
  // that starts after it takes one step per field of such a pass. Shared
  // key records are searched by several threads at once.
  std::atomic<QX_FieldValue*> mHint{nullptr};
  // Values found lately, by a hash of their schema field: index upkeep and
  // searches go back and forth between a few fields (a key, the unique id,
  // the active flag) of records of a hundred.
  std::atomic<QX_FieldValue*> mFound[kFoundSlots] = {};
};
