/*
 * Writes and reads a device's logon request and chooses where its attached files are stored.
 * SerializeIn reads the fields before the file set, because ReceivedFilePath needs the device name
 * to ask the owner for the user. The answer is kept for the request's other files.
 */
#include "AP_TxnLogonReq.h"

#include "AP_SocketServer.h"
#include "AP_TxnLogonOwner.h"
#include "QX_Log.h"
#include "QX_ModuleInfo.h"
#include "QX_Status.h"
#include "QX_TxnFileEntry.h"
#include "QX_TxnReader.h"

namespace {

// The files a device may attach, by the names they travel under.
struct DeviceFile {
  const char* transferName;
  const char* userSuffix;  // appended to the user database's name
  const char* userExt;
  const char* dummyName;   // in the program folder, for an unknown user
  const char* event;       // for a known user
  const char* logLine;     // null: none
};

// As formats, event takes the device name alone, while logLine takes the device name and then the
// local path; a new row must keep to that.
const DeviceFile kDeviceFiles[] = {
    {"PdaToUsr.tfr", "_PdaToUsr", "tfr", "DummyTemp.tfr", "'%s' - transfer file received from pda.", nullptr},
    {"Melvar.log", "_Melvar", "log", "DummyTemp.log", "'%s' - logfile received from pda.",
     "'%s' - logfile received from pda; '%s'"},
    {"MelvarDbCheckReport.txt", "_DbCheck", "txt", "DummyDbCheck.log", "'%s' - DbCheck file received from pda.",
     "'%s' - DbCheck file received from pda: '%s'"},
};

}  // namespace

AP_TxnLogonReq::AP_TxnLogonReq(AP_TxnLogonOwner* owner)
    : QX_TxnWithFiles(true), mDeviceValue(0), mOwner(owner), mLookedUp(false), mUserKnown(false) {}

// The order here must match the reads in SerializeIn. The chain goes on only while each call
// returns false.
bool AP_TxnLogonReq::WriteFields(Writer& writer) {
  return Field(writer, TypeName()) || LongField(writer, TypeId()) || Field(writer, mDeviceText1) ||
         Field(writer, mDeviceText2) || Field(writer, mPdaName) || Field(writer, mPdaType) ||
         LongField(writer, mDeviceValue) || Field(writer, mTfrStateClient.ToString());
}

void AP_TxnLogonReq::SerializeIn(QX_Status& status, QX_Txn& txn) {
  QX_TxnReader reader(txn);
  QX_String type, state;
  int32_t type_id = 0;
  if (!reader.Init(status, QX_TxnReader::kWindowSize) || !reader.ReadField(status, type) ||
      !reader.ReadLong(status, type_id) || !reader.ReadField(status, mDeviceText1) ||
      !reader.ReadField(status, mDeviceText2) || !reader.ReadField(status, mPdaName) ||
      !reader.ReadField(status, mPdaType) || !reader.ReadLong(status, mDeviceValue) ||
      !reader.ReadField(status, state))
    return;
  mTfrStateClient.FromString(status, state.c_str());
  if (status.Ok()) mFileSet.SerializeIn(status, reader);
}

void AP_TxnLogonReq::ReceivedFilePath(QX_Status& status, QX_TxnFileSet&, QX_TxnFileEntry& entry) {
  const DeviceFile* known = nullptr;
  // Case is ignored, so "MELVAR.LOG" matches the second row. A name without a row leaves the
  // entry's path as it was.
  for (const DeviceFile& file : kDeviceFiles)
    if (entry.mName.GetString().CompareNoCase(file.transferName) == 0) known = &file;
  if (!known || !mOwner) return;
  if (!mLookedUp) {
    // Set before the call, so that even a failed look-up is not repeated, and an unknown user
    // gives one event however many files arrive.
    mLookedUp = true;
    mUserKnown = mOwner->FindDeviceUser(status, mPdaName, mUserDbPath);
    if (!status.Ok()) return;
    if (!mUserKnown) AP_SocketServer::AddEvent(QXU_Format("*** UnknownUser '%s' ***", mPdaName.c_str()));
  }
  if (mUserKnown) {
    // For a database Anna.db, the log file becomes Anna_Melvar.log in the same folder.
    entry.mLocalPath = mUserDbPath;
    entry.mLocalPath.AppendToName(known->userSuffix);
    entry.mLocalPath.SetExt(known->userExt);
    AP_SocketServer::AddEvent(QXU_Format(known->event, mPdaName.c_str()));
  } else {
    // The names are fixed, so all unknown devices share the same three paths.
    QXU_GetAppDirectory(entry.mLocalPath, nullptr);
    entry.mLocalPath += known->dummyName;
  }
  if (known->logLine) QXU_Log(known->logLine, mPdaName.c_str(), entry.mLocalPath.c_str());
}
