/*
 * Keeps the latest progress report. The lock of mText guards the step and total too, but each
 * getter takes it separately, so values read in turn may come from different reports.
 */
#include "AP_TxnClientStatus.h"

bool AP_TxnClientStatus::Progress(const char* text, int current, int total) {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mText);
  if (text && *text) *mText.Value() = text;
  mStep = current;
  mTotal = total;
  return mGoOn;
}

QX_String AP_TxnClientStatus::ProgressText() {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mText);
  // A copy of its own: the text's representation is shared between threads.
  return QX_String(mText.Value()->c_str());
}

int32_t AP_TxnClientStatus::ProgressStep() {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mText);
  return mStep;
}

int32_t AP_TxnClientStatus::ProgressTotal() {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mText);
  return mTotal;
}
