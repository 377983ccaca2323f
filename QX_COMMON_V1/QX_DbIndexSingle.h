// The general stored index: one row of record unique ids ordered by one or
// more key fields (text without regard to case). Equal keys keep no order
// of their own.
#pragma once
#include "QX_DbIndex.h"
#include "QX_DbIndexPrefixes.h"
#include "QX_PtrArrayT.h"
#include "QX_SchemaField.h"

#include <atomic>
#include <typeinfo>

class QX_DbIndexSingle : public QX_DbIndex {
  QX_DECLARE_TYPE(QX_DbIndexSingle, QX_DbIndex)

 public:
  // One to three key fields by id (0: none).
  QX_DbIndexSingle(QX_DbTable* table, int32_t index_id, int32_t field_id, int32_t field_id_1 = 0,
                   int32_t field_id_2 = 0);

  void RecordDelete(QX_Status& status, QX_Record* record) override;
  void RecordInsert(QX_Status& status, QX_Record* record) override;
  bool KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) override;
  // The first record whose leading key fields equal the values.
  bool Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value, QX_FieldValue* value_1,
            QX_FieldValue* value_2) override;
  int32_t IndexOf(QX_Status& status, int32_t record_id) override { return RowIndexOf(status, record_id); }
  bool NamesRecord(QX_Status& status, int32_t record_id) override { return RowIndexOf(status, record_id) >= 0; }
  int32_t GetAt(QX_Status& status, int32_t position) override { return RowGetAt(status, position); }
  int32_t RowCount() const override { return 1; }
  int CompareRecord(const QX_DbIndexSearch& context, int32_t entry) override;
  int32_t GetKeyFields(const QX_SchemaField** keys, int32_t max) const override;
  // Key field by key field; a field the key record lacks ends the
  // comparison as equal, so a key of leading fields matches a whole run.
  int CompareKeys(QX_Record* key, QX_Record* stored) const override;
  // A kind that orders as this one, over key fields the compact keys hold.
  bool ComparesKeys() override { return OrdersAsPlain() && KeysHeld(); }
  int CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const override;
  int CompareTexts(const QX_SchemaField* field, const char* a, const char* b) const override;

  QX_PtrArrayT<QX_SchemaField> mSchemaFieldColl;

 protected:
  // Checks that the values belong to the key fields in order.
  void CheckFindValues(QX_FieldValue* value, QX_FieldValue* value_1, QX_FieldValue* value_2) const;
  // True when the rows order by this kind's own key compare: this kind
  // itself, and a kind built on it that only chooses which records it holds
  // (one that orders by rules of its own is not).
  virtual bool OrdersAsPlain() const { return typeid(*this) == typeid(QX_DbIndexSingle); }
  // True when the table's compact keys hold every key field.
  bool KeysHeld();
  // True when the prefixes of its keys (QX_DbIndexPrefixes::PrefixOf with
  // this separator of text segments) order the rows as this kind does.
  virtual bool OrdersByPrefixes(char& separator) const {
    separator = 0;
    return OrdersAsPlain();
  }

  // The first key field the prefix column holds: the int32 kind decides by
  // its value row on the ones before.
  int32_t mPrefixFrom = 0;

 private:
  friend class QX_DbIndexPrefixUse;
  // True for a kind that orders by prefixes, over key fields from
  // mPrefixFrom whose first has them.
  bool HasPrefixes();
  // The prefix of a stored record's key (its absent fields at their
  // default, as compares read them) or of a key placed or sought (the
  // fields it has).
  bool KeyPrefixOf(QX_Record* record, bool stored, QX_DbIndexPrefixes::KeyPrefix& key) const;
  // Reads the key of every entry of the row into the column;
  // false (the column dropped) when a record of the row is missing.
  bool BuildPrefixes(uint32_t generation, const QX_DbIndexRow& row);

  QX_DbIndexPrefixes mPrefixes;
  std::atomic<int> mHasPrefixes{-1};
  std::atomic<int> mKeysHeld{-1};
};
