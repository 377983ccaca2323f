/*
 * Turns the record into CSV bytes, then copies them by length into a string that the log can
 * format.
 */
#include "AP_RecordLog.h"

#include "QX_Buffer.h"
#include "QX_Log.h"
#include "QX_RecordCsv.h"
#include "QX_String.h"

void AP_LogRecord(const QX_SchemaTable* table, QX_Record* record, const char* prefix) {
  QX_Buffer buffer;
  QXU_RecordToCsv(table, record, ',', buffer);
  const QX_String csv(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
  QXU_Log("%s%s", prefix, csv.c_str());
}
