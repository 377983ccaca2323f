// The QuickBooks key fields of company-database records as the push and the
// pull read and write them. CompanyData, a single row matched by its RecId,
// has neither a key nor an EditSequence here. Each member expects a record
// that holds the field, as every record read from a company database does.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_FieldValue;
class QX_Record;
class QX_SchemaTable;

class AP_SyncSvrHstHelper {
 public:
  int32_t GetKeyKind(const QX_SchemaTable* schemaTable) const;
  bool HasEditSequence(int32_t tableId) const;
  QX_String GetEditSequence(const QX_SchemaTable* schemaTable, QX_Record* record) const;
  // The ListID, TxnID or HeaderRef_ListId; empty for CompanyData.
  QX_String GetKey(const QX_SchemaTable* schemaTable, QX_Record* record) const;
  // Nothing for CompanyData.
  void SetKey(const QX_SchemaTable* schemaTable, QX_Record* record, const QX_String& key) const;
  int32_t GetSyncFlags(const QX_SchemaTable* schemaTable, QX_Record* record) const;
  // The field is made when the record lacks it.
  void SetSyncFlags(const QX_SchemaTable* schemaTable, QX_Record* record, int32_t value) const;

 private:
  // The record's key field; null for CompanyData.
  static QX_FieldValue* KeyField(const QX_SchemaTable* schemaTable, QX_Record* record, bool create);
};
