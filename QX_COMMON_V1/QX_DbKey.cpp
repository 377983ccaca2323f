/*
 * Reads a field from the key's own bytes; an empty key gives kOpaque.
 */
#include "QX_DbKey.h"

#include "QX_DbKeyLayout.h"

QX_DbKeyValue QX_DbKey::Value(const QX_SchemaField* field) const {
  return mLayout && !mBytes.empty() ? mLayout->ValueAt(mBytes.data(), field) : QX_DbKeyValue();
}
