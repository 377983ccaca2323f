#include "TfrStateClient.h"

#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "TfrStateText.h"

TfrStateClient::TfrStateClient()
    : m_PrevSyncCompletedOk(true),
      m_TfrTime(0),
      m_CompanyRecId(0),
      m_PdaToUsrStarted(false),
      m_PdaToUsrPrepared(false),
      m_UsrToPdaReceived(false),
      m_UsrToPdaDeserialized(false) {}

QX_String TfrStateClient::ToString() const {
  return QXU_Format("%s,%s,%ld,%ld,%s,%s,%s,%s,%s",
                    TfrStateText::Word(m_PrevSyncCompletedOk, "PrevSyncCompletedOk", "PrevSyncIncomplete"),
                    m_SyncType.c_str(), static_cast<long>(m_TfrTime.GetTime()), static_cast<long>(m_CompanyRecId),
                    TfrStateText::Word(m_PdaToUsrStarted, "PdaToUsrStarted", "PdaToUsrNotStarted"),
                    TfrStateText::Word(m_PdaToUsrPrepared, "PdaToUsrPrepared", "PdaToUsrNotPrepared"),
                    TfrStateText::Word(m_UsrToPdaReceived, "UsrToPdaReceived", "UsrToPdaNotReceived"),
                    TfrStateText::Word(m_UsrToPdaDeserialized, "UsrToPdaDeserialized", "UsrToPdaNotDeserialized"),
                    m_AppVersion.c_str());
}

void TfrStateClient::FromString(QX_Status& status, const char* text) {
  TfrStateText fields;
  if (!fields.Split(status, text)) return;
  m_PrevSyncCompletedOk = fields.NextIs("PrevSyncCompletedOk");
  m_SyncType = fields.Next();
  m_TfrTime = fields.NextLong();
  m_CompanyRecId = fields.NextLong();
  // Devices of an older kind leave this element out.
  QX_String started = fields.Peek();
  m_PdaToUsrStarted = started == "PdaToUsrStarted";
  if (m_PdaToUsrStarted || started == "PdaToUsrNotStarted") fields.Next();
  m_PdaToUsrPrepared = fields.NextIs("PdaToUsrPrepared");
  m_UsrToPdaReceived = fields.NextIs("UsrToPdaReceived");
  m_UsrToPdaDeserialized = fields.NextIs("UsrToPdaDeserialized");
  m_AppVersion = fields.Next();
}
