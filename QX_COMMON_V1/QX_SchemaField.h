// One field of a schema table: id, name, type code and the factory that
// makes its values. The concrete kinds say where these come from.
#pragma once
#include "QX_Object.h"
#include "QX_String.h"

#include <cstdint>

class QX_FieldValue;
class QX_SchemaField;
class QX_SchemaTable;

// Makes a new, empty value of the right kind for the field.
typedef QX_FieldValue* (*QX_FieldCreateFn)(const QX_SchemaField* schema_field);

class QX_SchemaField : public QX_Object {
 public:
  QX_SchemaField() : mNext(nullptr), mSchemaTable(nullptr) {}
  ~QX_SchemaField() override;
  QX_SchemaField(const QX_SchemaField&) = delete;
  QX_SchemaField& operator=(const QX_SchemaField&) = delete;

  virtual int32_t Id() const { return -1; }
  virtual QX_String Name() const { return QX_String(); }
  virtual int32_t Type() const { return 0; }
  virtual int32_t Flags() const { return 0; }
  // Maximum string length or decimals of a fixed-point field; -1 no limit.
  virtual int32_t Range() const { return 0; }
  virtual QX_FieldCreateFn CreateFn() const { return nullptr; }
  virtual QX_SchemaTable* SchemaTable() const { return mSchemaTable; }
  virtual bool DefaultBool() const;
  virtual char DefaultChar() const;
  virtual unsigned char DefaultUChar() const;
  virtual int16_t DefaultInt16() const;
  virtual uint16_t DefaultUInt16() const;
  virtual int32_t DefaultInt32() const;
  virtual uint32_t DefaultUInt32() const;
  virtual double DefaultDouble() const;
  // With convert, the default of a numeric, character or bool field as text.
  virtual QX_String DefaultString(bool convert) const;

  QX_SchemaField* mNext;

 private:
  friend class QX_SchemaTable;
  QX_SchemaTable* mSchemaTable;
};
