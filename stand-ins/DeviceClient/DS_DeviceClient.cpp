/*
 * Carries out one sync of a simulated handheld, from its stored state to the applied answer. Run
 * loads the state, adds test invoices and builds an upload if asked, logs on, and hands the
 * server's answer to TakeAnswer. A Link stacks the transaction layer on the packet layer on a
 * socket that can inject faults, and moves forward only while its Pump is called. The state file
 * is saved as incomplete before the logon and as complete after the answer is applied, so a run
 * that fails in between is noticed by the next one. Errors travel in the QX_Status passed down,
 * which callers test between steps.
 */
#include "DS_DeviceClient.h"

#include "AP_DbUtility.h"
#include "AP_DevSyncPdaToUsr.h"
#include "AP_DevSyncUsrToPda.h"
#include "AP_FileInputStream.h"
#include "AP_Schema.h"
#include "AP_TcpClientPort.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonResp.h"
#include "AP_TxnLogonWorkerServer.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_PktRwSpp.h"
#include "QX_Recordset.h"
#include "QX_TxnFileEntry.h"
#include "QX_TxnReaderWriter.h"
#include "QX_TxnReset.h"

#include <windows.h>

#include <fstream>
#include <memory>

namespace {

// Run gives this size to the packet layer and FaultyPort uses it to turn blocks into bytes, so
// both must share the constant: 3 blocks are 150000 bytes.
const int32_t kBlockSize = 50000;
// Compared with the server's message character for character, both spaces included. A different
// text would count as an ordinary message and end the retries.
const char kBusy[] = "Server is busy.  Try again.";

double Seconds() { return static_cast<double>(QXU_TickCount()) / 1000.0; }

QX_Path Here(const char* name) { return QX_Path(QXU_GetCurrentDir()) + name; }

// The device's socket, with the drop and corruption switches.
class FaultyPort : public AP_TcpClientPort {
 public:
  // A negative count is kept as -1, which switches the drop off. The product is widened first
  // because 50000 blocks of 50000 bytes, 2500000000, would overflow 32 bits.
  FaultyPort(int32_t dropAfterBlocks, int32_t corruptWrite)
      : mDropAfterBytes(dropAfterBlocks < 0 ? -1 : int64_t(dropAfterBlocks) * kBlockSize),
        mCorruptWrite(corruptWrite) {}

  // From now on received bytes are the answer's.
  void CountAnswer() {
    // Pump calls this on each turn after the request is out, but the write count is latched on the
    // first call, so later writes on the same connection leave it alone.
    if (!mCounting) mRequestWrites = mWrites;
    mCounting = true;
  }
  int32_t RequestWrites() const { return mRequestWrites; }

  // Bytes pass through uncounted until CountAnswer has been called. With a limit of 2 blocks,
  // 100000 bytes still get through; the read that goes beyond them returns 0 and sets the dropped
  // status, which ends the caller's pumping.
  int32_t Read(QX_Status& status, void* buffer, int32_t capacity) override {
    const int32_t n = AP_TcpClientPort::Read(status, buffer, capacity);
    if (n <= 0 || !mCounting || mDropAfterBytes < 0) return n;
    mReceived += n;
    if (mReceived > mDropAfterBytes) {
      status.SetDesc(DS_DeviceClient::DroppedStatus());
      return 0;
    }
    return n;
  }

  void Write(QX_Status& status, const void* data, int32_t length) override {
    // The counter is raised before the comparison, so the first write is number 1 and a switch
    // value of 0 never matches.
    if (++mWrites != mCorruptWrite || length <= 0) return AP_TcpClientPort::Write(status, data, length);
    std::string copy(static_cast<const char*>(data), static_cast<size_t>(length));
    // The flip is made in a copy, which leaves the caller's buffer intact. XOR with a nonzero
    // value is certain to change the byte; for 100 bytes it is the one at index 50.
    copy[copy.size() / 2] ^= 0x5A;
    AP_TcpClientPort::Write(status, copy.data(), length);
  }

 private:
  int64_t mDropAfterBytes;
  int32_t mCorruptWrite;
  int32_t mWrites = 0;
  int32_t mRequestWrites = 0;
  int64_t mReceived = 0;
  bool mCounting = false;
};

// Stores the download and the upgrade in the device's folder.
class DeviceLogonResp : public AP_TxnLogonResp {
 public:
  // Names match without regard to case, and an entry with any other name keeps the local path it
  // came with.
  void ReceivedFilePath(QX_Status&, QX_TxnFileSet&, QX_TxnFileEntry& entry) override {
    for (const char* name : {DS_DeviceClient::DownloadFile(), DS_DeviceClient::UpgradeFile()})
      if (entry.mName.GetString().CompareNoCase(name) == 0) entry.mLocalPath = Here(name);
  }
};

// One connection to the sync server.
class Link {
 public:
  // If the connection cannot be opened, the port is deleted here and mRw stays empty. Send and the
  // two request queries allow for that, but Pump and Read do not, so test the status before
  // calling them. The serial number keeps the buffer files of two simultaneous links apart.
  Link(QX_Status& status, const DS_DeviceClient::Options& options, int32_t serial) {
    mPort = new FaultyPort(options.dropAfterBlocks, options.corruptWrite);
    mPort->Open(status, options.host.c_str(), options.port);
    if (!status.Ok()) {
      delete mPort;
      mPort = nullptr;
      return;
    }
    mRw.reset(new QX_TxnReaderWriter(
        new QX_PktRwSpp(mPort, 20000, Here(QXU_Format("DevicePktBuf%d.tmp", serial).c_str()), false)));
    mRw->Open(status);
    // A reset of the exchange arrives as a transaction of its own.
    if (status.Ok()) mRw->SetResetTxn(new QX_TxnReset(), true);
  }

  // Takes over the request in either case. Callers build it inside the argument list, so it exists
  // even when the connection failed and has to be deleted here.
  void Send(QX_Status& status, QX_Txn* request) {
    if (!status.Ok() || !mRw) {
      delete request;
      return;
    }
    mRw->WriteTxn(status, request, true);
  }

  bool RequestSent() { return mRw && mRw->IsWriteComplete(); }
  int32_t RequestWrites() const { return mPort ? mPort->RequestWrites() : 0; }

  // One turn of the block protocol; true once the answer is whole.
  bool Pump(QX_Status& status) {
    // Counting starts before the event is handled, so answer bytes read in this same turn already
    // count towards the drop limit, while bytes received during sending do not.
    if (mRw->IsWriteComplete()) mPort->CountAnswer();
    if (!mRw->IsReadComplete()) mRw->HandleEvent(status, 1);
    return status.Ok() && mRw->IsReadComplete();
  }

  // Call this once Pump has returned true. The transaction is deleted on both paths if ownership
  // came with it, and its type is checked first because a reset cannot be read as a logon
  // response.
  void Read(QX_Status& status, DS_DeviceClient::Answer& answer) {
    QX_Txn* txn = nullptr;
    bool own = true;
    mRw->TakeReadTxn(txn, own);
    QX_String type;
    txn->Type(status, type);
    if (type == QX_TxnReset::TypeName()) {
      if (own) delete txn;
      status.SetDesc("The server reset the exchange; this sync did not happen.");
      return;
    }
    DeviceLogonResp response;
    response.SerializeIn(status, *txn);
    if (own) delete txn;
    // LogOn passes the same object again on a retry, and the file names below are appended, so the
    // old ones must be cleared first.
    answer = DS_DeviceClient::Answer();
    answer.message = response.mMessage;
    answer.usrDbNew = response.mUsrDbNew;
    answer.serverState = response.mTfrStateServer;
    for (int32_t i = 0; i < response.FileSet().Count(); ++i)
      answer.files.push_back(response.FileSet().GetAt(i)->mName.GetString());
  }

 private:
  FaultyPort* mPort = nullptr;  // owned by the packet layer
  std::unique_ptr<QX_TxnReaderWriter> mRw;
};

// Ignores case just as ReceivedFilePath does, so a file stored under a differently written name is
// also found here.
bool Has(const DS_DeviceClient::Answer& answer, const char* file) {
  for (const QX_String& name : answer.files)
    if (name.CompareNoCase(file) == 0) return true;
  return false;
}

// Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFF00 to
// 0x100 is 0x200, or 512 ms. A timeout sets the status, which ends the loop; an answer completed
// in a late turn is still accepted.
void Wait(QX_Status& status, Link& link, DWORD start, DWORD waitMs) {
  while (status.Ok() && !link.Pump(status))
    if (GetTickCount() - start > waitMs) status.SetDesc("No answer from the server in time.");
}

}  // namespace

void DS_DeviceClient::Run(QX_Status& status) {
  QX_PktRwSpp::sBlockSize = kBlockSize;
  QX_PktRwSpp::sIdleTimeoutSeconds = mOptions.answerWaitSeconds;
  LoadState(status);
  if (!status.Ok()) return;
  if (mOptions.silentSeconds > 0) return Silent(status);
  // Company id 0 goes out with the logon and also makes TakeAnswer discard the old database before
  // it applies a download.
  if (mOptions.refresh) mState.mCompanyRecId = 0;
  // Has to be read before PrepareUpload, which clears the flag in mState; LogonState puts this
  // value back into what is sent.
  mLastSyncCompleted = mState.mPrevSyncCompletedOk;
  if (mOptions.newInvoices > 0) AddInvoices(status);
  // After a failed sync the upload file is still there and is sent again unchanged. Invoices added
  // in the meantime stay in the database until an upload is next built.
  if (status.Ok() && !mOptions.noUpload && (mState.mPrevSyncCompletedOk || !QXU_FileExists(Here(UploadFile()))))
    PrepareUpload(status);
  if (!status.Ok()) return;
  Answer answer;
  if (mOptions.twice)
    LogOnTwice(status, answer);
  else
    LogOn(status, answer);
  // Still busy once the retries are spent: this sync did not happen.
  if (answer.message == kBusy) status.KeepFirstError(BusyStatus());
  if (status.Ok()) TakeAnswer(status, answer);
}

// A missing file is no error: the defaults of a new device stand. The second line may be missing
// too, and then record ids start from their default.
void DS_DeviceClient::LoadState(QX_Status& status) {
  std::ifstream in(Here(StateFile()).c_str());
  std::string line;
  if (!std::getline(in, line)) return;  // a new device
  mState.FromString(status, line.c_str());
  if (std::getline(in, line)) mNextRecId = atoi(line.c_str());
}

void DS_DeviceClient::SaveState(QX_Status& status) {
  const QX_Path path = Here(StateFile());
  const QX_Path temp = Here("DeviceState.new");
  {
    // The new state goes to a second file that is then moved over the old one, so a run cut short
    // while writing leaves the old state readable. The block closes the stream before the move.
    std::ofstream out(temp.c_str(), std::ios::trunc);
    out << mState.ToString().c_str() << "\n" << mNextRecId << "\n";
    if (!out) status.SetDesc("The device state could not be written.");
  }
  QXU_FileMove(status, temp, path);
}

void DS_DeviceClient::PrepareUpload(QX_Status& status) {
  const double start = Seconds();
  AP_DevSyncPdaToUsr(PdaSchema, Here(UploadFile())).SyncPdaToUsr(status);
  if (!status.Ok()) return;
  mPhases.push_back({"upload", Seconds() - start});
  const int32_t now = QXU_TimeNow().GetTime();
  const int32_t last = mState.mTfrTime.GetTime();
  // Transfer times must strictly increase, even within one second or after the clock is set back:
  // with a last time of 1000 and a clock at 900 or 1000, the result is 1001.
  mState.mTfrTime = now > last ? now : last + 1;
  mState.mSyncType = "TCP/IP";
  mState.mPdaToUsrStarted = true;
  mState.mPdaToUsrPrepared = true;
  mState.mUsrToPdaReceived = false;
  mState.mUsrToPdaDeserialized = false;
  mState.mAppVersion = mOptions.version;
  // The device's state says this sync is incomplete until its answer has
  // been applied, so that after a failed sync the next logon says so and
  // sends the same upload again; this logon says how the last one ended.
  mState.mPrevSyncCompletedOk = false;
  SaveState(status);
}

void DS_DeviceClient::AddInvoices(QX_Status& status) {
  // One customer and one item serve all the new invoices; if a table is empty, its id stays 0.
  int32_t customer = 0, item = 0;
  QX_String customerName;
  {
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, "Melvar.krv", PdaSchema.FindTable(1900), -1);
    if (status.Ok() && rs->Count(status) > 0) {
      customer = rs->GetFieldById(1901)->GetInt32();
      customerName = rs->GetFieldById(1909)->GetString();
    }
    RS_RsForTable(rs, status, "Melvar.krv", PdaSchema.FindTable(2900), -1);
    if (status.Ok() && rs->Count(status) > 0) item = rs->GetFieldById(2901)->GetInt32();
  }
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> headers, lines;
  RS_RsForTable(headers, status, "Melvar.krv", PdaSchema.FindTable(8100), -1);
  RS_RsForTable(lines, status, "Melvar.krv", PdaSchema.FindTable(8300), -1);
  if (!status.Ok()) return;
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  for (int32_t i = 0; i < mOptions.newInvoices && status.Ok(); ++i) {
    const int32_t header = mNextRecId++;
    headers->AddNew(status);
    headers->GetFieldById(8101)->SetInt32(header);
    headers->GetFieldById(8104)->SetInt32(0x10);
    headers->GetFieldById(8110)->SetInt32(customer);
    headers->GetFieldById(8112)->SetString(customerName);
    // The number is the id's last six digits without leading zeros, so 900000003 gives D3; it
    // repeats after a million ids.
    headers->GetFieldById(8119)->SetString(QXU_Format("D%d", header % 1000000));
    headers->Update(status);
    for (int32_t n = 1; n <= mOptions.linesPerInvoice && status.Ok(); ++n) {
      lines->AddNew(status);
      lines->GetFieldById(8301)->SetInt32(mNextRecId++);
      lines->GetFieldById(8304)->SetInt32(0x10);
      lines->GetFieldById(8307)->SetInt32(n);
      lines->GetFieldById(8308)->SetInt32(1);
      // Ties the line to its invoice through the header's record id.
      lines->GetFieldById(8309)->SetInt32(header);
      lines->GetFieldById(8311)->SetInt32(item);
      lines->GetFieldById(8316)->SetString(QXU_Format("Device line %d", n));
      lines->Update(status);
    }
  }
  scope.End(status);
  // The record ids are spent even if the sync fails.
  if (status.Ok()) SaveState(status);
}

namespace {

QX_Txn* NewRequest(QX_Status& status, const DS_DeviceClient::Options& options, const TfrStateClient& state) {
  AP_TxnLogonReq* request = new AP_TxnLogonReq(nullptr);
  request->mDeviceText1 = "DeviceClient";
  request->mPdaName = options.name;
  request->mPdaType = options.type;
  request->mTfrStateClient = state;
  if (QXU_FileExists(Here(DS_DeviceClient::UploadFile())))
    request->AddFile(status, Here(DS_DeviceClient::UploadFile()), "PdaToUsr.tfr");
  {
    // The entry is written, and the stream closed by the end of the block, before the log is
    // attached, so the log sent includes this logon.
    std::ofstream log(Here("Melvar.log").c_str(), std::ios::app);
    log << "Logon with state " << state.ToString().c_str() << "\n";
  }
  request->AddFile(status, Here("Melvar.log"), "Melvar.log");
  return request;
}

// Clears leftovers of an earlier attempt, so that a file applied later belongs to the current
// answer. The files are often absent, so failures go to a status of their own.
void RemoveReceivedFiles() {
  QX_Status ignored;
  QXU_FileDelete(ignored, Here(DS_DeviceClient::DownloadFile()));
  QXU_FileDelete(ignored, Here(DS_DeviceClient::UpgradeFile()));
}

}  // namespace

TfrStateClient DS_DeviceClient::LogonState() const {
  TfrStateClient sent = mState;
  sent.mPrevSyncCompletedOk = mLastSyncCompleted;
  return sent;
}

// Each attempt uses a new connection and a newly built request, since Send consumes the old one.
// Busy answers are recorded in mAnswers as well.
void DS_DeviceClient::LogOn(QX_Status& status, Answer& answer) {
  TfrStateClient sent = LogonState();
  for (int32_t attempt = 0;; ++attempt) {
    RemoveReceivedFiles();
    Link link(status, mOptions, 0);
    const double start = Seconds();
    link.Send(status, NewRequest(status, mOptions, sent));
    Wait(status, link, GetTickCount(), WaitMs());
    // Taken before the status test, so a first attempt that fails later still reports its count.
    if (attempt == 0) mRequestWrites = link.RequestWrites();
    if (!status.Ok()) return;
    link.Read(status, answer);
    if (!status.Ok()) return;
    mPhases.push_back({"logon", Seconds() - start});
    mAnswers.push_back(answer);
    if (answer.message.IsEmpty() && answer.files.empty() && !sent.mPrevSyncCompletedOk) {
      // The desktop never got this upload: the same one again, as a sync
      // that starts afresh.
      sent.mPrevSyncCompletedOk = true;
      // This goes over the same connection. Only the local copy claims completion; mState stays
      // incomplete until TakeAnswer has applied something.
      link.Send(status, NewRequest(status, mOptions, sent));
      Wait(status, link, GetTickCount(), WaitMs());
      if (!status.Ok()) return;
      link.Read(status, answer);
      if (!status.Ok()) return;
      mAnswers.push_back(answer);
    }
    // With 10 retries, attempts 0 to 10 are made, eleven in all with ten pauses. The last busy
    // answer is left for Run to turn into the busy status.
    if (answer.message != kBusy || attempt >= mOptions.busyRetries) return;
    Sleep(500);
  }
}

// The second logon starts once the desktop has the whole first request, so
// that it arrives while the first sync is being served.
void DS_DeviceClient::LogOnTwice(QX_Status& status, Answer& answer) {
  RemoveReceivedFiles();
  QX_Status first_status, second_status;
  const DWORD start = GetTickCount();
  Link first(first_status, mOptions, 1);
  first.Send(first_status, NewRequest(first_status, mOptions, LogonState()));
  bool first_done = false, second_done = false;
  while (first_status.Ok() && !first_done && !first.RequestSent()) first_done = first.Pump(first_status);
  Sleep(200);
  Link second(second_status, mOptions, 2);
  second.Send(second_status, NewRequest(second_status, mOptions, LogonState()));
  // One thread serves both connections in turn, so neither starves while the other waits. They
  // share one deadline, and an error on either ends the loop for both.
  while (first_status.Ok() && second_status.Ok() && !(first_done && second_done)) {
    if (!first_done) first_done = first.Pump(first_status);
    if (!second_done) second_done = second.Pump(second_status);
    if (GetTickCount() - start > WaitMs()) first_status.SetDesc("No answer from the server in time.");
  }
  if (!first_status.Ok() || !second_status.Ok()) {
    status = first_status.Ok() ? second_status : first_status;
    return;
  }
  Answer answers[2];
  first.Read(status, answers[0]);
  second.Read(status, answers[1]);
  if (!status.Ok()) return;
  mAnswers.push_back(answers[0]);
  mAnswers.push_back(answers[1]);
  // Prefers the answer that is not busy. If both are busy the result is busy too, and Run reports
  // it without a retry.
  answer = answers[0].message == kBusy ? answers[1] : answers[0];
}

void DS_DeviceClient::TakeAnswer(QX_Status& status, const Answer& answer) {
  if (!answer.message.IsEmpty()) return;  // shown to the user; nothing changes
  const double start = Seconds();
  // The download comes first: if the answer also holds an upgrade, the upgrade is not applied.
  if (Has(answer, DownloadFile())) {
    // A new user database, or one asked for all of its data: the device
    // starts over with the download's records.
    if (answer.usrDbNew || mState.mCompanyRecId == 0) {
      QX_Status ignored;
      QXU_FileDelete(ignored, Here("Melvar.krv"));
    }
    AP_FileInputStream in(Here(DownloadFile()));
    in.Open(status);
    AP_DevSyncUsrToPda(PdaSchema, in).SyncUsrToPda(status);
  } else if (Has(answer, UpgradeFile())) {
    // Installing the program makes it the current version.
    mState.mAppVersion = AP_TxnLogonWorkerServer::kProgramVersion;
  } else {
    return;
  }
  // A failed apply leaves the saved state and the upload file as they were, so the next run can
  // repeat the exchange.
  if (!status.Ok()) return;
  mPhases.push_back({"apply", Seconds() - start});
  mState.mPrevSyncCompletedOk = true;
  mState.mCompanyRecId = answer.serverState.mCompanyRecId;
  mState.mUsrToPdaReceived = true;
  mState.mUsrToPdaDeserialized = true;
  QX_Status ignored;
  // The upload goes before the state is saved. A run stopped between the two leaves a state that
  // still says incomplete and no old upload to repeat.
  QXU_FileDelete(ignored, Here(UploadFile()));
  SaveState(status);
}

// Nothing is sent and no state is saved. The connection stays open during the sleep because the
// link lives until the function returns.
void DS_DeviceClient::Silent(QX_Status& status) {
  Link link(status, mOptions, 0);
  if (status.Ok()) Sleep(static_cast<DWORD>(mOptions.silentSeconds) * 1000);
}
