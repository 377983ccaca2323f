/*
 * Turns the device's transfer state into one comma-joined text and back. The format has no element
 * names, so the order of reads in FromString must match the order written by ToString. Each flag
 * travels as one of two words, and anything but the positive word reads as false.
 */
#include "TfrStateClient.h"

#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "TfrStateText.h"

TfrStateClient::TfrStateClient()
    : mPrevSyncCompletedOk(true),
      mTfrTime(0),
      mCompanyRecId(0),
      mPdaToUsrStarted(false),
      mPdaToUsrPrepared(false),
      mUsrToPdaReceived(false),
      mUsrToPdaDeserialized(false) {}

QX_String TfrStateClient::ToString() const {
  return QXU_Format("%s,%s,%ld,%ld,%s,%s,%s,%s,%s",
                    TfrStateText::Word(mPrevSyncCompletedOk, "PrevSyncCompletedOk", "PrevSyncIncomplete"),
                    mSyncType.c_str(), static_cast<long>(mTfrTime.GetTime()), static_cast<long>(mCompanyRecId),
                    TfrStateText::Word(mPdaToUsrStarted, "PdaToUsrStarted", "PdaToUsrNotStarted"),
                    TfrStateText::Word(mPdaToUsrPrepared, "PdaToUsrPrepared", "PdaToUsrNotPrepared"),
                    TfrStateText::Word(mUsrToPdaReceived, "UsrToPdaReceived", "UsrToPdaNotReceived"),
                    TfrStateText::Word(mUsrToPdaDeserialized, "UsrToPdaDeserialized", "UsrToPdaNotDeserialized"),
                    mAppVersion.c_str());
}

void TfrStateClient::FromString(QX_Status& status, const char* text) {
  TfrStateText fields;
  if (!fields.Split(status, text)) return;
  mPrevSyncCompletedOk = fields.NextIs("PrevSyncCompletedOk");
  mSyncType = fields.Next();
  mTfrTime = fields.NextLong();
  mCompanyRecId = fields.NextLong();
  // Devices of an older kind leave this element out.
  QX_String started = fields.Peek();
  // Peeked at first and consumed only when it is one of the two words. If the element after the
  // company is "PdaToUsrPrepared", started becomes false and that same element is then read as the
  // prepared flag, so the later fields don't shift.
  mPdaToUsrStarted = started == "PdaToUsrStarted";
  if (mPdaToUsrStarted || started == "PdaToUsrNotStarted") fields.Next();
  mPdaToUsrPrepared = fields.NextIs("PdaToUsrPrepared");
  mUsrToPdaReceived = fields.NextIs("UsrToPdaReceived");
  mUsrToPdaDeserialized = fields.NextIs("UsrToPdaDeserialized");
  mAppVersion = fields.Next();
}
