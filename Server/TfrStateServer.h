// How far the desktop got with the device's last transfer, kept in the user
// database and returned in every logon response.
#pragma once
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_String.h"

#include <cstdint>

class QX_Status;

class TfrStateServer : public QX_Object {
  QX_DECLARE_TYPE(TfrStateServer, QX_Object)

 public:
  TfrStateServer();
  TfrStateServer(const TfrStateServer& other) = default;
  TfrStateServer& operator=(const TfrStateServer& other);

  QX_String ToString() const;
  // A text that cannot be split fails the status and leaves the state as it was.
  void FromString(QX_Status& status, const char* text);
  bool TfrCompleted() const { return mUsrToPdaPrepared; }

  // The one record of the user database's TfrState table; a database
  // without it reads as a transfer that completed (time 0, received,
  // company 0, prepared). A failure keeps the values the state had.
  void Load(QX_Status& status, const QX_Path& usrDbPath);
  // Writes the record, creating it with a new RecId of the database's
  // control record when the table is empty.
  void Save(QX_Status& status, const QX_Path& usrDbPath);
  // A new transfer of the device's time: nothing received or prepared for
  // it yet; the company stays.
  void SetAndSave(QX_Status& status, const QX_Path& usrDbPath, QX_DateTime time);

  QX_DateTime mTfrTime;
  bool mPdaToUsrReceived;
  int32_t mCompanyRecId;
  bool mUsrToPdaPrepared;
};
