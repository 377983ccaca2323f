/*
 * Attaches a schema table once; a later call keeps the first.
 */
#include "QX_Table.h"

#include "QX_Assert.h"

void QX_Table::SetSchemaTable(QX_SchemaTable* schema_table) {
  QX_ASSERT(mSchemaTable == NULL);
  if (!mSchemaTable) mSchemaTable = schema_table;
}
