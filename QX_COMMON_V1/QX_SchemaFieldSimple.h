// A schema field that holds its own id, name, type and value factory.
#pragma once
#include "QX_SchemaField.h"

class QX_SchemaFieldSimple : public QX_SchemaField {
 public:
  QX_SchemaFieldSimple(int32_t id, const char* name, int32_t type, QX_FieldCreateFn create_fn)
      : mId(id), mName(name), mType(type), mCreateFn(create_fn) {}

  int32_t Id() const override { return mId; }
  QX_String Name() const override { return mName; }
  int32_t Type() const override { return mType; }
  QX_FieldCreateFn CreateFn() const override { return mCreateFn; }

 private:
  int32_t mId;
  QX_String mName;
  int32_t mType;
  QX_FieldCreateFn mCreateFn;
};
