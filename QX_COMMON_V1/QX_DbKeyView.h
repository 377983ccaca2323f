// A compact key's bytes where they lie: in the key cache, while its lock is
// held, or in a QX_DbKey. What an index compares a key record with, so that
// a probe reads the one field or two its compare needs instead of copying
// the whole key out first. It owns nothing and lives no longer than the bytes.
#pragma once
#include "QX_DbKeyValue.h"

#include <cstdint>

class QX_DbKeyLayout;
class QX_SchemaField;

class QX_DbKeyView {
 public:
  QX_DbKeyView(const QX_DbKeyLayout* layout, const uint8_t* bytes, uint32_t length)
      : mLayout(layout), mBytes(bytes), mLength(length) {}

  // The field's value; kOpaque when the layout does not hold it.
  QX_DbKeyValue Value(const QX_SchemaField* field) const;

  const QX_DbKeyLayout* Layout() const { return mLayout; }
  const uint8_t* Data() const { return mBytes; }
  uint32_t Length() const { return mLength; }

 private:
  const QX_DbKeyLayout* mLayout;
  const uint8_t* mBytes;
  uint32_t mLength;
};
