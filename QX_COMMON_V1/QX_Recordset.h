// The cursor through which application code reads and changes the records
// of one table: owns its filter, opens the table through the schema table's
// create function and forwards to the record iterator of the index that
// serves the filter. In this class the edit record is the stored current
// record; a kind that keeps an edit copy redirects the edit accessors.
#pragma once
#include "QX_DbTable.h"
#include "QX_Object.h"
#include "QX_Ref.h"

#include <cstdint>

class QX_DbRecordIter;
class QX_FieldValue;
class QX_Filter;
class QX_Record;
class QX_SchemaField;
class QX_SchemaTable;
class QX_Status;
class QX_TableCreate;

class QX_Recordset : public QX_Object {
 public:
  QX_Recordset() : mFilter(nullptr), mRecordIter(nullptr) {}
  // Takes ownership of the filter.
  explicit QX_Recordset(QX_Filter* filter) : mFilter(filter), mRecordIter(nullptr) {}
  ~QX_Recordset() override;
  QX_Recordset(const QX_Recordset&) = delete;
  QX_Recordset& operator=(const QX_Recordset&) = delete;

  virtual QX_SchemaTable* SchemaTable();
  virtual QX_Filter* GetFilter() { return mFilter; }
  virtual void SetFilterStatus(QX_Status&, QX_Filter* filter) { SetFilter(filter); }
  // Takes ownership. An open recordset lets its iterator go first (its
  // in-memory index reads the old filter): Open again before moving.
  virtual void SetFilter(QX_Filter* filter);
  virtual bool Open(QX_Status& status, QX_TableCreate* table_create);
  virtual bool OpenDefault(QX_Status& status);
  virtual bool Bof();
  virtual bool Eof();
  virtual int32_t CurrentIdx();
  virtual int32_t Count(QX_Status& status);
  virtual void MoveFirst(QX_Status& status);
  virtual void MoveNext(QX_Status& status);
  virtual void MovePrev(QX_Status& status);
  virtual void MoveLast(QX_Status& status);
  virtual void Move(QX_Status& status, int32_t position);
  virtual bool Find(QX_Status& status, QX_FieldValue* value, QX_FieldValue* value_1 = nullptr,
                    QX_FieldValue* value_2 = nullptr);
  virtual bool FindRecId(QX_Status& status, int32_t record_id);
  virtual void AddNew(QX_Status& status);
  virtual void CancelNew(QX_Status& status);
  virtual bool IsNew();
  virtual void Update(QX_Status& status);
  virtual void Delete(QX_Status& status);
  virtual void DeleteAll(QX_Status& status);
  virtual bool IsFieldModified(const QX_SchemaField*) { return false; }
  virtual bool IsFieldModifiedById(int32_t) { return false; }
  virtual bool IsModified() { return false; }
  virtual QX_FieldValue* GetField(const QX_SchemaField* schema_field);
  virtual QX_FieldValue* GetFieldById(int32_t field_id);
  virtual QX_Record* GetRecord();
  virtual QX_FieldValue* GetStoredField(const QX_SchemaField* schema_field);
  virtual QX_FieldValue* GetStoredFieldById(int32_t field_id);
  virtual QX_Record* GetStoredRecord() { return GetRecord(); }
  virtual QX_FieldValue* GetEditField(const QX_SchemaField* schema_field) { return GetField(schema_field); }
  virtual QX_FieldValue* GetEditFieldById(int32_t field_id) { return GetFieldById(field_id); }
  virtual QX_Record* GetEditRecord() { return GetRecord(); }

  // Reloads the current record from the table.
  void Requery(QX_Status& status);
  QX_DbTable* Table() const { return mTable.Get(); }

 protected:
  QX_DbRecordIter* Iter() const;
  // The current record's value, made only in new-record mode.
  QX_FieldValue* IterField(const QX_SchemaField* schema_field, int32_t field_id);
  void DropIterator();

  QX_Filter* mFilter;
  QX_DbRecordIter* mRecordIter;
  QX_Ref<QX_DbTable> mTable;
};
