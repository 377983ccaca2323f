// A key relation of a table: the key field, the matching key on the
// QuickBooks side and, for line tables, the relation to the parent record.
// The merge stages read the members directly.
#pragma once
#include "QX_Object.h"

class QX_SchemaField;
class QX_SchemaTable;

class QX_SchemaKey : public QX_Object {
 public:
  // Left empty for a caller that describes a relation the schema lacks.
  QX_SchemaKey()
      : mKeyField(nullptr), mHostKeyField(nullptr), mParentKey(nullptr), mSchemaTable(nullptr), mNext(nullptr) {}
  QX_SchemaKey(QX_SchemaField* key_field, QX_SchemaField* host_key_field, QX_SchemaKey* parent_key)
      : mKeyField(key_field), mHostKeyField(host_key_field), mParentKey(parent_key), mSchemaTable(nullptr),
        mNext(nullptr) {}

  QX_SchemaField* mKeyField;
  QX_SchemaField* mHostKeyField;
  QX_SchemaKey* mParentKey;
  QX_SchemaTable* mSchemaTable;
  QX_SchemaKey* mNext;
};
