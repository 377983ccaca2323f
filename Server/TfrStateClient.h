// How far the device's last transfer got, as the device reports it in every
// logon request.
#pragma once
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_String.h"

#include <cstdint>

class QX_Status;

class TfrStateClient : public QX_Object {
  QX_DECLARE_TYPE(TfrStateClient, QX_Object)

 public:
  TfrStateClient();

  // All nine elements, joined by ",".
  QX_String ToString() const;
  // Missing trailing elements read as empty. A text that cannot be split as
  // comma-separated text fails the status and leaves the state as it was.
  void FromString(QX_Status& status, const char* text);

  bool mPrevSyncCompletedOk;
  QX_String mSyncType;
  QX_DateTime mTfrTime;
  int32_t mCompanyRecId;
  bool mPdaToUsrStarted;
  bool mPdaToUsrPrepared;
  bool mUsrToPdaReceived;
  bool mUsrToPdaDeserialized;
  QX_String mAppVersion;
};
