// The desktop side of one device sync: takes the device's logon request,
// refuses a second sync while one runs, finds the device's user, backs the
// databases up, repairs an interrupted previous sync from the two transfer
// states, takes the device's upload into the user database, writes the
// download, checks the device application's version and answers with one
// logon response.
//
// Files that arrive with a request stay in their temporary files until the
// sync is admitted (not busy, a known user with a company, the company not
// busy); a refused request's files are removed with it.
#pragma once
#include "AP_TxnLogonOwner.h"
#include "QX_Path.h"
#include "QX_String.h"
#include "QX_TxnWorker.h"
#include "TfrStateServer.h"

#include <cstdint>

class AP_TxnLogonReq;
class AP_TxnLogonResp;
class AP_TxnServer;
class QX_Status;

class AP_TxnLogonWorkerServer : public QX_TxnWorker, public AP_TxnLogonOwner {
 public:
  // The device application this program goes with.
  static const char* const kProgramVersion;

  AP_TxnLogonWorkerServer();

  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override;

  // Finds the user of mPdaName in the administration database. False, with
  // the refusal already answered, for a user the desktop does not know (or
  // removed) or who has no company; database failures stay in the status.
  bool LookupUser(QX_Status& status);
  // The same look-up for naming received files; answers nothing.
  bool FindDeviceUser(QX_Status& status, const QX_String& pda_name, QX_Path& user_db_path) override;

  // Carries the user's data through QuickBooks when the company syncs on
  // each device logon; false with the failure in the status.
  bool RoundTrip(QX_Status& status);
  // Shows the device the failure of a step ("Round trip", "Upload") and
  // logs it; nothing is prepared or sent.
  int32_t AnswerFailure(QX_Status& status, const char* step);
  void RefreshAll(QX_Status& status);
  // False, the status failed, when the upload was refused and nothing of it
  // changed.
  bool ApplyPdaToUsr(QX_Status& status);
  // Writes the download and, in the same database change, the stored state
  // marked as prepared.
  void PrepareUsrToPda(QX_Status& status, TfrStateServer& stored);

  const QX_String& PdaName() const { return mPdaName; }
  int32_t UsrRecId() const { return mUsrRecId; }
  int32_t UsrCompanyRecId() const { return mUsrCompanyRecId; }
  const QX_Path& UsrDbPath() const { return mUsrDbPath; }
  QX_Path UploadPath() const { return FilePath("_PdaToUsr", "tfr"); }
  QX_Path DownloadPath() const { return FilePath("_UsrToPda", "tfr"); }

 private:
  enum class UserFound { kKnown, kUnknown, kNoCompany };

  UserFound FindUser(QX_Status& status);
  AP_TxnServer& Connection();
  // Everything after the request has been read.
  int32_t Sync(QX_Status& status, AP_TxnLogonReq& request);
  // Steps 8-10 and the rest once the sync is admitted.
  int32_t SyncAdmitted(QX_Status& status, AP_TxnLogonReq& request);
  // Hands the response to the connection; TXWR_SENT_REQUEST, or TXWR_ERROR
  // when the send fails.
  int32_t Answer(QX_Status& status, AP_TxnLogonResp* response);
  int32_t AnswerMessage(QX_Status& status, const QX_String& message);
  int32_t AnswerBusy(QX_Status& status);
  QX_Path FilePath(const char* suffix, const char* ext) const;
  bool CarriesUpload(AP_TxnLogonReq& request) const;

  QX_String mPdaName;
  int32_t mUsrRecId;
  int32_t mUsrCompanyRecId;
  QX_Path mUsrDbPath;
};
