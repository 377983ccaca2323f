// How far the desktop got with the device's last transfer, kept in the user
// database and returned in every logon response.
#pragma once
#include "QX_DateTime.h"
#include "QX_Object.h"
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
  bool TfrCompleted() const { return m_UsrToPdaPrepared; }

  QX_DateTime m_TfrTime;
  bool m_PdaToUsrReceived;
  int32_t m_CompanyRecId;
  bool m_UsrToPdaPrepared;
};
