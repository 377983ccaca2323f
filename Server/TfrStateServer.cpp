#include "TfrStateServer.h"

#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "TfrStateText.h"

TfrStateServer::TfrStateServer()
    : m_TfrTime(0), m_PdaToUsrReceived(false), m_CompanyRecId(0), m_UsrToPdaPrepared(false) {}

TfrStateServer& TfrStateServer::operator=(const TfrStateServer& other) {
  m_TfrTime = other.m_TfrTime;
  m_PdaToUsrReceived = other.m_PdaToUsrReceived;
  m_CompanyRecId = other.m_CompanyRecId;
  m_UsrToPdaPrepared = other.m_UsrToPdaPrepared;
  return *this;
}

QX_String TfrStateServer::ToString() const {
  return QXU_Format("%ld,%s,%ld,%s", static_cast<long>(m_TfrTime.GetTime()),
                    TfrStateText::Word(m_PdaToUsrReceived, "PdaToUsrReceived", "PdaToUsrNotReceived"),
                    static_cast<long>(m_CompanyRecId),
                    TfrStateText::Word(m_UsrToPdaPrepared, "UsrToPdaPrepared", "UsrToPdaNotPrepared"));
}

void TfrStateServer::FromString(QX_Status& status, const char* text) {
  TfrStateText fields;
  if (!fields.Split(status, text)) return;
  m_TfrTime = fields.NextLong();
  m_PdaToUsrReceived = fields.NextIs("PdaToUsrReceived");
  m_CompanyRecId = fields.NextLong();
  m_UsrToPdaPrepared = fields.NextIs("UsrToPdaPrepared");
}
