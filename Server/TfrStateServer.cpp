/*
 * Keeps the desktop's side of a transfer as a four-element comma text in a single database record.
 * Load and Save both open the table, count its records and work on the first one; an empty table
 * means defaults to Load and a new record to Save. Database steps report through the caller's
 * status, which is checked before the next step depends on it.
 */
#include "TfrStateServer.h"

#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "TfrStateText.h"

using namespace AP_FieldId;

namespace {

// The table ordered by its key; null with the status failed.
QX_Ref<QX_Recordset> OpenStateTable(QX_Status& status, const QX_Path& usrDbPath) {
  QX_Ref<QX_Recordset> rs;
  QX_SchemaTable* table = RS_SchemaTableForId(status, UsrSchema, AP_TableId::kTfrState);
  if (table) RS_RsForTable(rs, status, usrDbPath, table, TfrState::kRecId);
  return rs;
}

}  // namespace

// A fresh state is not prepared, so TfrCompleted is false until Load, FromString or an assignment
// sets the flag.
TfrStateServer::TfrStateServer()
    : mTfrTime(0), mPdaToUsrReceived(false), mCompanyRecId(0), mUsrToPdaPrepared(false) {}

TfrStateServer& TfrStateServer::operator=(const TfrStateServer& other) {
  mTfrTime = other.mTfrTime;
  mPdaToUsrReceived = other.mPdaToUsrReceived;
  mCompanyRecId = other.mCompanyRecId;
  mUsrToPdaPrepared = other.mUsrToPdaPrepared;
  return *this;
}

QX_String TfrStateServer::ToString() const {
  return QXU_Format("%ld,%s,%ld,%s", static_cast<long>(mTfrTime.GetTime()),
                    TfrStateText::Word(mPdaToUsrReceived, "PdaToUsrReceived", "PdaToUsrNotReceived"),
                    static_cast<long>(mCompanyRecId),
                    TfrStateText::Word(mUsrToPdaPrepared, "UsrToPdaPrepared", "UsrToPdaNotPrepared"));
}

void TfrStateServer::FromString(QX_Status& status, const char* text) {
  TfrStateText fields;
  if (!fields.Split(status, text)) return;
  mTfrTime = fields.NextLong();
  mPdaToUsrReceived = fields.NextIs("PdaToUsrReceived");
  mCompanyRecId = fields.NextLong();
  mUsrToPdaPrepared = fields.NextIs("UsrToPdaPrepared");
}

void TfrStateServer::Load(QX_Status& status, const QX_Path& usrDbPath) {
  QX_Ref<QX_Recordset> rs = OpenStateTable(status, usrDbPath);
  if (!status.Ok()) return;
  const int32_t count = rs->Count(status);
  if (!status.Ok()) return;
  // No record means no transfer is outstanding, so both flags are set to true, unlike in the
  // constructor.
  if (count == 0) {
    mTfrTime = 0;
    mPdaToUsrReceived = true;
    mCompanyRecId = 0;
    mUsrToPdaPrepared = true;
    return;
  }
  rs->MoveFirst(status);
  if (status.Ok()) FromString(status, rs->GetFieldById(TfrState::kState)->GetString().c_str());
}

void TfrStateServer::Save(QX_Status& status, const QX_Path& usrDbPath) {
  QX_Ref<QX_Recordset> rs = OpenStateTable(status, usrDbPath);
  if (!status.Ok()) return;
  const int32_t count = rs->Count(status);
  if (!status.Ok()) return;
  // The RecId is obtained before AddNew, so a failure to open the control record or get a number
  // returns with no new record begun.
  if (count == 0) {
    AP_ControlRec control(UsrSchema);
    control.Open(status, usrDbPath);
    const int32_t recId = status.Ok() ? control.NextRecId(status) : -1;
    if (!status.Ok()) return;
    rs->AddNew(status);
    if (!status.Ok()) return;
    rs->GetFieldById(TfrState::kRecId)->SetInt32(recId);
  } else {
    rs->MoveFirst(status);
    if (!status.Ok()) return;
  }
  rs->GetFieldById(TfrState::kState)->SetString(ToString());
  rs->Update(status);
  // A new record that could not be written is dropped again. The cancel gets a status of its own,
  // so the caller still sees why Update failed.
  if (!status.Ok() && rs->IsNew()) {
    QX_Status dropped;
    rs->CancelNew(dropped);
  }
}

// The members change before the write, so after a failed Save this object already holds the new
// transfer while the database may not.
void TfrStateServer::SetAndSave(QX_Status& status, const QX_Path& usrDbPath, QX_DateTime time) {
  mTfrTime = time;
  mPdaToUsrReceived = false;
  mUsrToPdaPrepared = false;
  Save(status, usrDbPath);
}
