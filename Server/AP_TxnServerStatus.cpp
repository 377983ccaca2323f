/*
 * Progress texts are written and copied out under the mutex, which is released before the text
 * goes to the event history.
 */
#include "AP_TxnServerStatus.h"

#include "AP_SocketServer.h"

bool AP_TxnServerStatus::Progress(const char* text, int current, int total) {
  mStep = current;
  mTotal = total;
  if (text && *text) {
    *mText.Lock() = text;
    mText.Unlock();
    AP_SocketServer::AddEvent(text);
  }
  return mGoOn;
}

QX_String AP_TxnServerStatus::ProgressText() {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mText);
  return *mText.Value();
}
