#include "AP_SyncUtility.h"

#include "AP_FieldNames.h"
#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"

namespace {

int32_t Int32Field(QX_Record& record, const char* name) {
  const QX_FieldValue* value = record.FieldFind(name);
  return value ? value->GetInt32() : 0;
}

}  // namespace

int32_t GetRecId(QX_Record& record) { return Int32Field(record, FLD_RecId); }

int32_t GetSyncFlags(QX_Record& record) { return Int32Field(record, FLD_SyncFlags); }

void SetSyncFlags(QX_Record& record, int32_t set, int32_t clear) {
  QX_FieldValue* flags = record.FieldFind(FLD_SyncFlags, true);
  // Made from the record's table, which every synchronised table gives one.
  QX_ASSERT(flags != NULL);
  if (flags) flags->SetInt32((flags->GetInt32() & ~clear) | set);
}
