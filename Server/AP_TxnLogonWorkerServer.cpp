/*
 * Runs one device sync as a chain of gates, each of which can end it with an answer of its own.
 * HandleTxn reads the request and Sync admits it: the database guard, the user, the company claim
 * and the storing of the files, in that order. SyncAdmitted then compares the device's transfer
 * state with the stored one to choose between resending, retrying and a new transfer, and ends
 * with the download or an upgrade. FindUser fills the members that name the user, and the file
 * paths depend on them. The stored state is saved between steps, so that the next logon can tell
 * how far this one came.
 */
#include "AP_TxnLogonWorkerServer.h"

#include "AP_BusyCompanies.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbAccessGuard.h"
#include "AP_DbBackup.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_SocketServer.h"
#include "AP_SvrSyncPdaToUsr.h"
#include "AP_SvrSyncUsrToPda.h"
#include "AP_SyncRoundTrip.h"
#include "AP_TableIds.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonResp.h"
#include "AP_TxnServer.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Mem.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_TxnFileEntry.h"

#include <memory>

using namespace AP_FieldId;

namespace {

// What the administration program leaves in a user's row it has removed.
const char kRemovedUser[] = "Removed";
const int32_t kAnswerTimeoutSeconds = 6;

// Logged by the three branches of SyncAdmitted that leave the upload unapplied: full refresh, new
// user database and company change.
const char kDiscarded[] = "Data sent from pda for this sync will be discarded.";

}  // namespace

// Compared as text with the version a device reports. Changing it sends devices that still report
// the old text to the upgrade branches of SyncAdmitted.
const char* const AP_TxnLogonWorkerServer::kProgramVersion = "5.0.017.0";

// Zero stands for no user and no company found; FindUser goes back to these values before each
// look-up.
AP_TxnLogonWorkerServer::AP_TxnLogonWorkerServer() : mUsrRecId(0), mUsrCompanyRecId(0) {}

// The cast is unchecked, so this worker may only be added to a chain whose server is an
// AP_TxnServer, as AddDefaultWorkers does.
AP_TxnServer& AP_TxnLogonWorkerServer::Connection() { return *static_cast<AP_TxnServer*>(mServer); }

// Changes a copy, so mUsrDbPath itself stays as found. The result names a user's file only after
// FindUser has returned kKnown; otherwise the path it starts from is empty.
QX_Path AP_TxnLogonWorkerServer::FilePath(const char* suffix, const char* ext) const {
  QX_Path path = mUsrDbPath;
  path.AppendToName(suffix);
  path.SetExt(ext);
  return path;
}

// kUnknown is also returned when the database fails, so callers have to look at the status before
// they trust the result. With kNoCompany the user's record id is set but the path stays empty.
AP_TxnLogonWorkerServer::UserFound AP_TxnLogonWorkerServer::FindUser(QX_Status& status) {
  // Cleared first so that a failed look-up cannot leave the ids or the path of an earlier user
  // behind.
  mUsrRecId = 0;
  mUsrCompanyRecId = 0;
  mUsrDbPath = QX_Path();
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(AP_TableId::kUserConfig),
                UserConfig::kUserName);
  if (!status.Ok()) return UserFound::kUnknown;
  QX_Ref<QX_FieldValue> name(
      QX_NEW QX_FieldValue(rs->SchemaTable()->FindField(UserConfig::kUserName), mPdaName.c_str()));
  const bool found = rs->Find(status, name.Get());
  if (!status.Ok() || !found) return UserFound::kUnknown;
  // A removed user's row stays until the administrator empties it; its
  // device must not sync into the old database.
  if (QX_String(rs->GetFieldById(UserConfig::kMagicNumber)->GetString()) == kRemovedUser) return UserFound::kUnknown;
  mUsrRecId = rs->GetFieldById(UserConfig::kRecId)->GetInt32();
  mUsrCompanyRecId = rs->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32();
  // The path is read only after this test, so a user without a company never gets upload or
  // download paths.
  if (mUsrCompanyRecId == 0) return UserFound::kNoCompany;
  mUsrDbPath = QX_Path(rs->GetFieldById(UserConfig::kUserFilePath)->GetString());
  return UserFound::kKnown;
}

// True means that nothing has been answered yet and the sync may go on. On false the caller must
// not answer again: either the refusal has gone to Answer or the status holds a failure.
bool AP_TxnLogonWorkerServer::LookupUser(QX_Status& status) {
  const UserFound found = FindUser(status);
  if (!status.Ok()) return false;
  QX_String refusal;
  if (found == UserFound::kUnknown)
    refusal = QXU_Format("PdaId(%s) is unknown to MelvarAdmin.", mPdaName.c_str());
  else if (found == UserFound::kNoCompany)
    refusal = QXU_Format("PdaId(%s) is not attached to a QuickBooks company in MelvarAdmin.", mPdaName.c_str());
  else
    return true;
  QXU_Log("%s", refusal.c_str());
  AnswerMessage(status, refusal);
  return false;
}

// Replaces mPdaName as well as the user members. A user without a company counts as not found
// here, and user_db_path is then empty.
bool AP_TxnLogonWorkerServer::FindDeviceUser(QX_Status& status, const QX_String& pda_name, QX_Path& user_db_path) {
  mPdaName = pda_name;
  const bool known = FindUser(status) == UserFound::kKnown && status.Ok();
  user_db_path = mUsrDbPath;
  return known;
}

// Compares the local paths of this request's files with UploadPath, ignoring case, instead of
// asking whether a file exists there. It needs the user's path, so LookupUser has to come first.
bool AP_TxnLogonWorkerServer::CarriesUpload(AP_TxnLogonReq& request) const {
  const QX_Path upload = UploadPath();
  for (int32_t i = 0; i < request.FileSet().Count(); ++i)
    if (request.FileSet().GetAt(i)->mLocalPath.GetString().CompareNoCase(upload.GetString()) == 0) return true;
  return false;
}

// Callers give the response up: it is created with new, or released from its unique_ptr in the
// call itself, and must not be used afterwards.
int32_t AP_TxnLogonWorkerServer::Answer(QX_Status& status, AP_TxnLogonResp* response) {
  mServer->SendRequest(status, response, true, kAnswerTimeoutSeconds, nullptr);
  return status.Ok() ? TXWR_SENT_REQUEST : TXWR_ERROR;
}

// The response carries the text alone, without files or a transfer state. A refusal sent this way
// returns TXWR_SENT_REQUEST, the same as a normal answer.
int32_t AP_TxnLogonWorkerServer::AnswerMessage(QX_Status& status, const QX_String& message) {
  AP_TxnLogonResp* response = QX_NEW AP_TxnLogonResp();
  response->mMessage = message;
  return Answer(status, response);
}

// Both uses come before any file is placed or any state saved, so the device can log on again as
// if this attempt had not happened.
int32_t AP_TxnLogonWorkerServer::AnswerBusy(QX_Status& status) {
  AP_SocketServer::AddEvent(QXU_Format("'%s' advised that Server is busy.", mPdaName.c_str()));
  return AnswerMessage(status, "Server is busy.  Try again.");
}

// An owned transaction is deleted on each path except TXWR_NOT_HANDLED, where it must stay intact
// for another worker.
int32_t AP_TxnLogonWorkerServer::HandleTxn(QX_Status& status, QX_Txn* txn, bool own) {
  QX_String type;
  txn->Type(status, type);
  if (!status.Ok()) {
    if (own) delete txn;
    return TXWR_ERROR;
  }
  if (type != AP_TxnLogonReq::TypeName()) return TXWR_NOT_HANDLED;
  // The device sends again only once it has our last answer.
  Connection().ReleaseHeld();
  status.Progress("Deserialize Txn Request.", 0, 0);
  AP_TxnLogonReq request(this);
  // Set before the request is read, because the files come in with it; Sync places them later
  // through PlaceReceivedFiles.
  request.FileSet().SetOwnerPlacesFiles(true);
  request.SerializeIn(status, *txn);
  if (own) delete txn;
  if (!status.Ok()) return TXWR_ERROR;
  return Sync(status, request);
}

// The order of the gates matters: the company to claim is known only after the look-up, and files
// are placed only once both claims are held.
int32_t AP_TxnLogonWorkerServer::Sync(QX_Status& status, AP_TxnLogonReq& request) {
  AP_TxnServer& connection = Connection();
  const TfrStateClient& device = request.mTfrStateClient;
  mPdaName = request.mPdaName;
  // The protocol carries no credential: the address is what tells devices
  // apart in the log.
  QXU_Log("Logon of '%s' from %s.", mPdaName.c_str(), connection.PeerAddress().c_str());
  QXU_Log("SyncType is '%s'", device.mSyncType.c_str());
  QXU_Log("Pda name is '%s'", mPdaName.c_str());
  QXU_Log("Pda application version is '%s'", device.mAppVersion.c_str());

  // Until HoldUntilAnswered takes a share, the guard lives only in this function, so a busy answer
  // lets go of it on return.
  std::shared_ptr<AP_DbAccessGuard> guard = std::make_shared<AP_DbAccessGuard>();
  if (!guard->Claimed() || AP_SocketServer::TxnServerCount() != 1) return AnswerBusy(status);
  // The connection's share keeps the guard past the return of Sync, until the answer is written
  // out or the connection ends.
  connection.HoldUntilAnswered(guard);

  // A good status here means that LookupUser has already sent the refusal, so the result only
  // reports that send.
  if (!LookupUser(status)) return status.Ok() ? TXWR_SENT_REQUEST : TXWR_ERROR;
  // Only a known user names the connection: a name is what the
  // administrator is shown when stopping the server.
  connection.SetUserName(mPdaName);
  // A timed batch may be working on the same company; the round trip of
  // this sync runs under this claim.
  std::shared_ptr<AP_BusyCompanyClaim> claim = std::make_shared<AP_BusyCompanyClaim>(mUsrCompanyRecId);
  if (!claim->Claimed()) return AnswerBusy(status);
  connection.HoldUntilAnswered(claim);

  // Placed under both claims, since these files go to the user's own paths, where another sync or
  // a batch might be working.
  request.FileSet().PlaceReceivedFiles(status);
  if (!status.Ok()) {
    const QX_String failure = status.Description();
    // The text is copied out before the reset. Answer judges the send by this same status, so an
    // error left in it would turn a delivered message into TXWR_ERROR.
    status.Reset();
    AP_SocketServer::AddEvent(QXU_Format("*** '%s' - files from the pda could not be stored ***", mPdaName.c_str()));
    QXU_Log("Files from '%s' could not be stored: %s", mPdaName.c_str(), failure.c_str());
    return AnswerMessage(status, QXU_Format("The files sent by the device could not be stored.  Try again.  (%s)",
                                            failure.c_str()));
  }
  return SyncAdmitted(status, request);
}

// Two flags of the stored state steer a repeated transfer. Not received: the upload is taken
// again. Received but not prepared: only the round trip and the download are repeated. Both set:
// the finished download is sent again.
int32_t AP_TxnLogonWorkerServer::SyncAdmitted(QX_Status& status, AP_TxnLogonReq& request) {
  const TfrStateClient& device = request.mTfrStateClient;
  // The backup comes before the first save of the transfer state, so a failed one leaves that
  // state as it was. Other sync types go on without a backup here.
  if (device.mSyncType == "TCP/IP" && !AP_DbBackup::Backup(status)) {
    AP_SocketServer::AddEvent("*** Backup failed ***");
    status.KeepFirstError("*** Backup failed ***");
    return TXWR_ERROR;
  }

  TfrStateServer stored;
  stored.Load(status, mUsrDbPath);
  if (!status.Ok()) return TXWR_ERROR;
  bool retry = false;
  // A stored state of this very transfer that was never marked received is
  // an upload whose apply failed: it is taken again as a new transfer.
  bool new_transfer = true;
  // A company id of zero means that the user database holds no earlier sync, so there is nothing
  // to compare or repair.
  if (stored.mCompanyRecId != 0) {
    const QX_String device_text = device.ToString(), stored_text = stored.ToString();
    if (device.mPrevSyncCompletedOk) {
      QXU_Log("Previous sync completed ok.");
      QXU_Log("Pda tfr state '%s'", device_text.c_str());
      QXU_Log("Usr tfr state '%s'", stored_text.c_str());
    } else {
      AP_SocketServer::AddEvent(QXU_Format("'%s' - previous sync not completed.", mPdaName.c_str()));
      AP_SocketServer::AddEvent(QXU_Format("'%s' - performing sync fixup.", mPdaName.c_str()));
      QXU_Log("Pda tfr state '%s'", device_text.c_str());
      QXU_Log("Usr tfr state '%s'", stored_text.c_str());
      // With a stored time of 100 and a device time of 200, the server never recorded transfer
      // 200. It sends state 100 back without files, and the sync ends here with the database
      // unchanged.
      if (stored.mTfrTime != device.mTfrTime) {
        QXU_Log("Analysis - PdaToUsrTfr file not received by Server.");
        QXU_Log("TfrStateServer sent back to Pda for resend of PdaToUsrTfr");
        AP_TxnLogonResp* response = QX_NEW AP_TxnLogonResp();
        response->mTfrStateServer = stored;
        return Answer(status, response);
      }
      if (!stored.mPdaToUsrReceived) {
        QXU_Log("Analysis - PdaToUsrTfr of this transfer was not applied; taking it again.");
      } else if (!stored.mUsrToPdaPrepared) {
        QXU_Log("Analysis - something failed in last SvrToHst or HstToSvr actions.");
        QXU_Log("Attempting retry of RoundTrip()");
        // Skips the upload branch below, since that upload is already in the user database and
        // would otherwise be applied twice.
        retry = true;
        new_transfer = false;
      } else {
        // The earlier sync finished on this side and only its answer was lost, so the file already
        // at the path is sent again and no step is repeated.
        const QX_Path download = DownloadPath();
        QXU_Log("Analysis - UsrToPdaTfr not received by Client.");
        QXU_Log("Resending '%s' to Client.", download.c_str());
        std::unique_ptr<AP_TxnLogonResp> response(QX_NEW AP_TxnLogonResp());
        response->mTfrStateServer = stored;
        response->AddFile(status, download, "UsrToPda.tfr");
        if (!status.Ok()) return TXWR_ERROR;
        return Answer(status, response.release());
      }
    }
  }

  // Saved before the upload is applied: if the apply fails, the next logon finds the same transfer
  // time not marked received and takes the upload again.
  if (new_transfer) {
    stored.SetAndSave(status, mUsrDbPath, device.mTfrTime);
    if (!status.Ok()) return TXWR_ERROR;
  }

  std::unique_ptr<AP_TxnLogonResp> response(QX_NEW AP_TxnLogonResp());
  // The order of the tests decides. For a user of company 7: device 0 with stored 7 is a refresh;
  // stored 0 is a new database, whatever the device says; device 5 with stored 7 is a company
  // change; 7 on all sides reaches the upload.
  if (device.mCompanyRecId == 0 && stored.mCompanyRecId != 0) {
    QXU_Log("Pda requests full data (re)send to pda.");
    QXU_Log("%s", kDiscarded);
    AP_SocketServer::AddEvent(QXU_Format("'%s' - requests pda data refresh.", mPdaName.c_str()));
    RefreshAll(status);
  } else if (stored.mCompanyRecId == 0) {
    QXU_Log("Usr database appears to be new (just created) or has been deleted since last sync.");
    QXU_Log("%s", kDiscarded);
    response->mUsrDbNew = true;
    stored.mCompanyRecId = mUsrCompanyRecId;
  } else if (device.mCompanyRecId != mUsrCompanyRecId) {
    QXU_Log("Detected a company change; CompanyRecId_Usr(%d), CompanyRecId_Pda(%d)", mUsrCompanyRecId,
            device.mCompanyRecId);
    QXU_Log("%s", kDiscarded);
    AP_SocketServer::AddEvent(QXU_Format("'%s' - preparing data for company change.", mPdaName.c_str()));
    stored.mCompanyRecId = mUsrCompanyRecId;
  } else if (!retry) {
    // An upload of an earlier transfer may still lie at the path: only this
    // request's own is applied.
    if (CarriesUpload(request)) {
      QXU_Log("PdaToUsr file received '%s'", UploadPath().c_str());
      // The stored state keeps this upload as not taken: the device, told
      // why, sends it again, and it is refused again until the user's data
      // is refreshed.
      if (!ApplyPdaToUsr(status)) return AnswerFailure(status, "Upload");
    } else {
      QXU_Log("No PdaToUsr file came with this sync; nothing to apply.");
    }
  }
  // Also catches an apply that failed without being refused, for which ApplyPdaToUsr returns true.
  if (!status.Ok()) return TXWR_ERROR;
  if (new_transfer) {
    // Only now is the upload of this transfer taken (applied or dropped).
    stored.mPdaToUsrReceived = true;
    // Saved before the round trip, so that a failure there makes the next logon repeat the round
    // trip instead of the upload. A retry skips this save because its state already says received.
    stored.Save(status, mUsrDbPath);
    if (!status.Ok()) return TXWR_ERROR;
  }

  // Stored as received but not prepared: the round trip below is the retry.
  if (!RoundTrip(status)) return AnswerFailure(status, "Round trip");

  // Comes after the round trip so that the download is built from the user database as that step
  // left it.
  PrepareUsrToPda(status, stored);
  if (!status.Ok()) return TXWR_ERROR;

  // Tests for equal text, not for older or newer. A device that reports no version is treated as
  // current.
  if (device.mAppVersion.IsEmpty() || device.mAppVersion == kProgramVersion) {
    const QX_Path download = DownloadPath();
    QXU_Log("Sending response file '%s'", download.c_str());
    response->AddFile(status, download, "UsrToPda.tfr");
    if (!status.Ok()) return TXWR_ERROR;
  } else if (request.mPdaType == "Palm") {
    QXU_Log("Pda app '%s' needs upgrade to '%s' - is Palm so am sending message demanding upgrade before sync.",
            device.mAppVersion.c_str(), kProgramVersion);
    AP_SocketServer::AddEvent(QXU_Format("'%s' - version change detected.", mPdaName.c_str()));
    AP_SocketServer::AddEvent("*** Start app on device then re-sync may fix problem ***");
    AP_SocketServer::AddEvent("*** else Palm may require manual application upgrade ***");
    AP_SocketServer::AddEvent(QXU_Format("'%s' - old version '%s'.", mPdaName.c_str(), device.mAppVersion.c_str()));
    AP_SocketServer::AddEvent(QXU_Format("'%s' - new version '%s'.", mPdaName.c_str(), kProgramVersion));
    // The response prepared above is dropped unsent; the device gets this text alone.
    return AnswerMessage(status,
                         "TfrState detects a version change.  Starting application on device will update TfrState to "
                         "current pda application version.  If problem persists then use "
                         "MelvarAdmin->User->InstallToPda utility to put correct pda version on device.");
  } else if (request.mPdaType == "PocketPC") {
    QXU_Log("Pda app '%s' needs upgrade to '%s' - sending MelvarUpgrade.exe to pda.", device.mAppVersion.c_str(),
            kProgramVersion);
    AP_SocketServer::AddEvent(QXU_Format("'%s' - sending application upgrade.", mPdaName.c_str()));
    AP_SocketServer::AddEvent(QXU_Format("'%s' - old version '%s'.", mPdaName.c_str(), device.mAppVersion.c_str()));
    AP_SocketServer::AddEvent(QXU_Format("'%s' - new version '%s'.", mPdaName.c_str(), kProgramVersion));
    // The program takes the place of the download in this answer; the download just written stays
    // at DownloadPath.
    response->AddFile(status, PTH_PdaProgramPath(), "MelvarUpgrade.exe");
    if (!status.Ok()) return TXWR_ERROR;
  } else {
    AP_SocketServer::AddEvent("*** Unknown device type ***");
    status.SetDesc("*** Unknown device type ***");
    return TXWR_ERROR;
  }

  AP_SocketServer::AddEvent(QXU_Format("'%s' - sending response to client.", mPdaName.c_str()));
  // Copied only now, so that the device receives the state with the prepared mark set by
  // PrepareUsrToPda.
  response->mTfrStateServer = stored;
  return Answer(status, response.release());
}

// A company with another sync method counts as success without a run, and the caller goes on to
// write the download.
bool AP_TxnLogonWorkerServer::RoundTrip(QX_Status& status) {
  AP_SyncRoundTrip trip(SvrSchema, UsrSchema, mPdaName);
  if (!trip.Prepare(status)) return false;
  if (trip.SyncMethod() != AP_SyncRoundTrip::kDeviceInitiated) return true;
  AP_SocketServer::AddEvent("Performing PdaInitiated steps.");
  // This worker holds the company's claim since the look-up.
  trip.Run(status, true);
  return status.Ok();
}

int32_t AP_TxnLogonWorkerServer::AnswerFailure(QX_Status& status, const char* step) {
  // After a round trip's failure the stored state stays received and not
  // prepared, so the device's next logon retries the round trip without
  // applying its upload again.
  const QX_String failure = status.Description();
  // Cleared after the text is copied, because AnswerMessage needs a good status to report its own
  // send.
  status.Reset();
  AP_SocketServer::AddEvent(QXU_Format("*** '%s' - %s ***", mPdaName.c_str(), failure.c_str()));
  QXU_Log("%s of '%s' failed: %s", step, mPdaName.c_str(), failure.c_str());
  return AnswerMessage(status, failure);
}

// Runs before PrepareUsrToPda, which writes the download in the same logon.
void AP_TxnLogonWorkerServer::RefreshAll(QX_Status& status) {
  AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mUsrDbPath, nullptr).SetupRefreshAll(status);
}

bool AP_TxnLogonWorkerServer::ApplyPdaToUsr(QX_Status& status) {
  AP_SvrSyncPdaToUsr apply(SvrSchema, PdaSchema, UsrSchema, mPdaName, UploadPath(), mUsrDbPath, 0,
                           PTH_MelvarAdminDbPath(), mUsrCompanyRecId, mUsrRecId);
  apply.SyncPdaToUsr(status);
  // False only for a failed status together with a refusal. Any other failure returns true with
  // the error still in the status, so callers must check both.
  return status.Ok() || !apply.Refused();
}

void AP_TxnLogonWorkerServer::PrepareUsrToPda(QX_Status& status, TfrStateServer& stored) {
  AP_SocketServer::AddEvent(QXU_Format("'%s' - preparing transfer file for pda.", mPdaName.c_str()));
  // The mark is set on a copy that the callback saves. The caller's state takes it over only on
  // success, so a failed write leaves it unprepared and the next logon retries.
  TfrStateServer prepared = stored;
  prepared.mUsrToPdaPrepared = true;
  AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, mUsrDbPath, nullptr)
      .SyncUsrToPdaFile(status, DownloadPath(), [&](QX_Status& s) { prepared.Save(s, mUsrDbPath); });
  if (status.Ok()) stored = prepared;
}
