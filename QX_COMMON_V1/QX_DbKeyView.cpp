/*
 * Reads a field from borrowed bytes; an empty view gives kOpaque.
 */
#include "QX_DbKeyView.h"

#include "QX_DbKeyLayout.h"

QX_DbKeyValue QX_DbKeyView::Value(const QX_SchemaField* field) const {
  return mLayout && mLength > 0 ? mLayout->ValueAt(mBytes, field) : QX_DbKeyValue();
}
