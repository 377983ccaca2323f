// The status of one device connection: every progress text reported by the
// work done on the connection is kept and echoed into the event history.
#pragma once
#include "QX_Mutex.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_TxnServerStatus : public QX_Status {
 public:
  AP_TxnServerStatus() : mStep(0), mTotal(0), mGoOn(true) {}

  // Work on a connection is never cancelled through its status: always true.
  // A report without text (the block layer's byte counts) keeps the last text.
  bool Progress(const char* text, int current, int total) override;
  QX_String ProgressText();

 private:
  QX_Mutex<QX_String> mText;
  int32_t mStep;
  int32_t mTotal;
  bool mGoOn;
};
