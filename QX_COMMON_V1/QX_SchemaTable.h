// One table of a schema: its id and name, its fields in record order and its
// key relations. The concrete kinds say where id, name and create function
// come from.
#pragma once
#include "QX_ListIter.h"
#include "QX_Object.h"
#include "QX_SchemaField.h"
#include "QX_String.h"

#include <cstdint>
#include <vector>

class QX_Schema;
class QX_SchemaField;
class QX_SchemaKey;
class QX_Status;
class QX_Table;
class QX_TableCreate;
typedef QX_ListIter<QX_SchemaField> QX_SchemaFieldIter;
typedef QX_ListIter<QX_SchemaKey> QX_SchemaKeyIter;

// Finds or opens the live table for the parameters; null with the status set
// when it cannot.
typedef QX_Table* (*QX_TableCreateFn)(QX_Status& status, QX_TableCreate* table_create);

class QX_SchemaTable : public QX_Object {
 public:
  QX_SchemaTable() : mNext(nullptr), mSchema(nullptr), mFirstField(nullptr), mFirstKey(nullptr) {}
  ~QX_SchemaTable() override;
  QX_SchemaTable(const QX_SchemaTable&) = delete;
  QX_SchemaTable& operator=(const QX_SchemaTable&) = delete;

  virtual int32_t Id() const { return -1; }
  virtual QX_String Name() const { return QX_String(); }
  virtual QX_TableCreateFn TableCreateFn() const { return nullptr; }

  QX_Schema* Schema() const { return mSchema; }
  void AddField(QX_SchemaField* schema_field);
  QX_SchemaField* FindField(int32_t id) const;
  QX_SchemaField* FindFieldByName(const char* name) const;
  void AddKey(QX_SchemaKey* key);
  QX_SchemaKey* FindKey(int32_t field_id) const;
  QX_SchemaFieldIter FieldIter() const { return QX_SchemaFieldIter(mFirstField); }
  // Each field with its value factory, in record order, noted as it was
  // added: a record given every field makes its values from this list
  // without asking each field for its factory.
  struct FieldMaker {
    const QX_SchemaField* field;
    QX_FieldCreateFn create;
  };
  const std::vector<FieldMaker>& FieldMakers() const { return mFieldMakers; }
  QX_SchemaKeyIter KeyIter() const { return QX_SchemaKeyIter(mFirstKey); }

  QX_SchemaTable* mNext;

 private:
  friend class QX_Schema;
  QX_Schema* mSchema;
  QX_SchemaField* mFirstField;
  QX_SchemaKey* mFirstKey;
  std::vector<FieldMaker> mFieldMakers;
};
