/*
 * Moves filled records into the compact list in load order, then empties the filling list.
 */
#include "AP_QbTableCache.h"

#include "QX_XmlSchemaTable.h"

AP_QbTableCache::AP_QbTableCache(QX_XmlSchemaTable* table) : mTable(table), mSealed(table), mFilling(true) {}

void AP_QbTableCache::Seal() {
  for (int32_t i = 0; i < mFilling.Count(); ++i) mSealed.Add(*mFilling.GetAt(i));
  mFilling.RemoveAll();
}
