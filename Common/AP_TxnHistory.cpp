/*
 * Decides whether a document is recent enough, and numbered for the right user, to stay on the
 * device. TxnHistoryPasses settles the special codes first, then tests the number's prefix, and
 * last compares the date with the start from TxnHistoryPeriodStart. A period has no end, so
 * documents dated after today pass too.
 */
#include "AP_TxnHistory.h"

#include "QX_FieldValue.h"
#include "QX_Record.h"

#include <cstring>
#include <ctime>

namespace {

const int32_t kDay = 86400;

int32_t FirstOfMonth(const struct tm& today, int32_t yearsBack, int32_t month) {
  // Months before January belong to the year before.
  int32_t year = today.tm_year - yearsBack;
  while (month < 0) {
    month += 12;
    --year;
  }
  struct tm first;
  std::memset(&first, 0, sizeof first);
  first.tm_year = year;
  first.tm_mon = month;
  first.tm_mday = 1;
  QX_DateTime start;
  start.SetTm(first);
  return start.GetTime();
}

}  // namespace

int32_t TxnHistoryPeriodStart(int32_t code, const QX_DateTime& today) {
  const struct tm tm = today.GetTm();
  // Integer division drops to the quarter's first month, counted from 0: August is 7, and 7 / 3 *
  // 3 is 6, July.
  const int32_t quarter = tm.tm_mon / 3 * 3;
  switch (code) {
    case 1: return today.GetTime() - tm.tm_wday * kDay;
    case 2: return today.GetTime() - (tm.tm_wday + 7) * kDay;
    case 3: return FirstOfMonth(tm, 0, tm.tm_mon);
    case 4: return FirstOfMonth(tm, 0, tm.tm_mon - 1);
    case 5: return FirstOfMonth(tm, 0, quarter);
    // In January to March this passes -3, which FirstOfMonth turns into October of the year
    // before.
    case 6: return FirstOfMonth(tm, 0, quarter - 3);
    case 7: return FirstOfMonth(tm, 0, 0);
    case 8: return FirstOfMonth(tm, 1, 0);
    default: return 0;
  }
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
  // A missing date counts as 0 and so passes only where the period has no limit.
  const QX_FieldValue* date = record.FieldById(dateField);
  return (date ? date->GetInt32() : 0) >= TxnHistoryPeriodStart(code, today);
}
