// The status of a client conversation: the client thread reports its
// progress into it while the owner's user-interface thread reads it.
#pragma once
#include "QX_Mutex.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_TxnClientStatus : public QX_Status {
 public:
  AP_TxnClientStatus() : mGoOn(true), mStep(0), mTotal(0) {}

  // An empty text keeps the previous one.
  bool Progress(const char* text, int current, int total) override;
  QX_String ProgressText();
  int32_t ProgressStep();
  int32_t ProgressTotal();

 private:
  bool mGoOn;
  QX_Mutex<QX_String> mText;
  int32_t mStep;
  int32_t mTotal;
};
