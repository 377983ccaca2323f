// How far back a device user keeps documents of one kind: the history code
// of the user's settings names a period (this week, last month, this year,
// ...), and without the all-documents permission only the documents of the
// user's own numbering prefix reach the device.
#pragma once
#include "QX_DateTime.h"
#include "QX_String.h"

#include <cstdint>

class QX_Record;

// Codes of the history setting.
const int32_t TXN_HISTORY_NONE = 0;
const int32_t TXN_HISTORY_ALL = 100;

// The first second of the code's period for a run on today (00:00:00):
// 1 this week (from Sunday), 2 last week, 3 this month, 4 last month,
// 5 this quarter, 6 last quarter, 7 this year, 8 last year, 100 no limit (0).
// An unknown code sets no limit: the setting is the administrator's, and
// taking every document off the device for a bad value would be worse.
int32_t TxnHistoryPeriodStart(int32_t code, const QX_DateTime& today);

// True when the document stays on the device: code 0 keeps none; code 100
// with allDocuments keeps all; otherwise its number must begin with prefix
// (unless allDocuments; an empty prefix always passes) and its date lie in
// the code's period.
bool TxnHistoryPasses(QX_Record& record, int32_t code, bool allDocuments, const QX_String& prefix,
                      int32_t dateField, int32_t numberField, const QX_DateTime& today);
