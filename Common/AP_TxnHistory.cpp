#include "AP_TxnHistory.h"

#include "AP_SyncHstToSvr.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"

#include <cstring>

int32_t TxnHistoryPeriodStart(int32_t code, const QX_DateTime& today) {
  // The pull asks QuickBooks for the same periods.
  if (code < 1 || code > 8) return 0;
  return AP_SyncHstToSvr::HistoryFromDate(code, today).GetTime();
}

bool TxnHistoryPasses(QX_Record& record, int32_t code, bool allDocuments, const QX_String& prefix,
                      int32_t dateField, int32_t numberField, const QX_DateTime& today) {
  if (code == TXN_HISTORY_NONE) return false;
  if (code == TXN_HISTORY_ALL && allDocuments) return true;
  if (!allDocuments && !prefix.IsEmpty()) {
    const QX_FieldValue* number = record.FieldById(numberField);
    const QX_String text = number ? number->GetString() : QX_String();
    if (std::strncmp(text.c_str(), prefix.c_str(), std::strlen(prefix.c_str())) != 0) return false;
  }
  const QX_FieldValue* date = record.FieldById(dateField);
  return (date ? date->GetInt32() : 0) >= TxnHistoryPeriodStart(code, today);
}
