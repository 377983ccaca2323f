/*
 * Serves one connection on a thread of its own. Init builds the packet layer, the transaction
 * layer and the workers, and Start launches RunThread, which pumps events until an error, a
 * completed chain, a stop request or staleness ends it. Other threads steer and watch it through
 * atomics and the locked user name, while the stack belongs to the connection thread until that
 * has ended.
 */
#include "AP_TxnServer.h"

#include "AP_SocketServer.h"
#include "AP_TxnLogonWorkerServer.h"
#include "AP_TxnPingWorkerServer.h"
#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_Mem.h"
#include "QX_ModuleInfo.h"
#include "QX_PktRwSpp.h"
#include "QX_Port.h"
#include "QX_TxnReaderWriter.h"

namespace {

const int32_t kBlockSize = 50000;
const int32_t kMemoryPacketLimit = 20000;

}  // namespace

void AP_TxnServer::AddDefaultWorkers(AP_TxnServer& server) {
  server.AddWorker(QX_NEW AP_TxnLogonWorkerServer());
  server.AddWorker(QX_NEW AP_TxnPingWorkerServer());
}

QX_AtomicSeam<AP_TxnServer::WorkerChain> AP_TxnServer::sWorkerChain{AP_TxnServer::AddDefaultWorkers};
QX_AtomicSeam<AP_TxnServer::TickSource> AP_TxnServer::sAgeTicks{QXU_TickCount};

AP_TxnServer::AP_TxnServer()
    : mStopRunning(true), mFinished(false), mThread(*this), mCreated(QXU_TimeNow()), mCreatedTick(sAgeTicks()),
      mHandledTick(mCreatedTick), mInTransaction(false), mLastReply(TXWR_NOT_HANDLED) {}

AP_TxnServer::~AP_TxnServer() {
  while (!Stop(1000)) QXU_Log("Waiting for the connection of user '%s' to end.", UserName().c_str());
  // Covers a server whose thread never ran. After a run the stack is already gone, and deleting
  // the null pointer does nothing.
  ReleaseStack();
}

void AP_TxnServer::Init(QX_Status& status, QX_Port* port) {
  QX_ASSERT(mReaderWriter == nullptr && FirstWorker() == nullptr);
  QX_PktRwSpp::sBlockSize = kBlockSize;
  QX_Path temp_file;
  QXU_GetAppDirectory(temp_file, nullptr);
  temp_file += "FilePktBuf.tmp";
  QX_PktRwSpp* pkt_rw = QX_NEW QX_PktRwSpp(port, kMemoryPacketLimit, temp_file, false);
  pkt_rw->SetReceiveLimits(kMaxDevicePacket, kDiskReserve);
  pkt_rw->Open(status);
  if (!status.Ok()) {
    delete pkt_rw;
    return;
  }
  // From here the packet layer goes with mReaderWriter, so a later failure is undone by
  // ReleaseStack and not by deleting it directly.
  mReaderWriter = QX_NEW QX_TxnReaderWriter(pkt_rw);
  mReaderWriter->Open(status);
  if (!status.Ok()) {
    ReleaseStack();
    return;
  }
  sWorkerChain(*this);
}

bool AP_TxnServer::Start() {
  QX_ASSERT(mStatus.Ok() && mStopRunning);
  if (!mReaderWriter) return false;
  // Cleared before the thread starts, because RunThread tests it at once and would otherwise end
  // without handling an event.
  mStopRunning = false;
  if (mThread.Start()) return true;
  mStopRunning = true;
  QXU_Log("*** No thread could be started for the connection from %s.", mPeerAddress.c_str());
  return false;
}

int32_t AP_TxnServer::RunThread() {
  // HandleEvent itself waits up to a second for bytes: no pause between calls.
  while (!mStopRunning) {
    int32_t reply = HandleEvent(mStatus, 1);
    if (!mStatus.Ok()) {
      QX_String description = mStatus.Description();
      if (!description.FindNoCase("Other side disconnected")) AP_SocketServer::AddEvent(description);
      QXU_Log("HandleEvent() returns status = '%s'", description.c_str());
      break;
    }
    // Lets the next sync in as soon as the answer is written, without waiting for the device to
    // disconnect.
    if (!mHeldUntilAnswered.empty() && mReaderWriter->IsWriteComplete()) ReleaseHeld();
    NoteAnswerProgress();
    if (reply == TXWR_CHAIN_COMPLETED) {
      QXU_Log("Sync completed normally - TXWR_CHAIN_COMPLETED.");
      break;
    }
    if (IsStale()) {
      QXU_Log("Connection of user '%s' is stale (created %s); ending it.", UserName().c_str(), CreationText().c_str());
      break;
    }
  }
  mStopRunning = true;
  ReleaseStack();
  QX_String user = UserName();
  if (!user.IsEmpty()) AP_SocketServer::AddEvent(QXU_Format("------ '%s' - sync end ------", user.c_str()));
  // Set last, so whoever sees the connection finished can count on its claims and its stack being
  // released.
  mFinished = true;
  return 0;
}

void AP_TxnServer::ReleaseStack() {
  ReleaseHeld();
  delete mReaderWriter;
  mReaderWriter = nullptr;
  RemoveAllWorkers();
}

bool AP_TxnServer::Stop(uint32_t milliseconds) {
  bool was_active = !mStopRunning;
  if (was_active) QXU_Log("User '%s' is still active, stopping", UserName().c_str());
  mStopRunning = true;
  if (!mThread.Stop(milliseconds)) {
    QXU_Log("User %s could not be stopped", UserName().c_str());
    return false;
  }
  if (was_active) QXU_Log("User '%s' was stopped", UserName().c_str());
  return true;
}

uint64_t AP_TxnServer::SecondsSince(uint64_t tick) const { return (sAgeTicks() - tick) / 1000u; }

void AP_TxnServer::NoteAnswerProgress() {
  if (mInTransaction && mReaderWriter->IsWriteComplete()) mInTransaction = false;
}

bool AP_TxnServer::IsStale() {
  if (mFinished) return true;
  if (SecondsSince(mCreatedTick) > static_cast<uint64_t>(kMaxAgeSeconds)) return true;
  // Whole seconds are compared: 300,999 ms count as 300 and are not yet stale, 301,000 ms are. A
  // running transaction is exempt from this limit but not from the maximum age above.
  return !mInTransaction && SecondsSince(mHandledTick) > static_cast<uint64_t>(kIdleSeconds);
}

QX_String AP_TxnServer::UserName() {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mUserName);
  return *mUserName.Value();
}

void AP_TxnServer::SetUserName(const QX_String& name) {
  QX_MutexLock<QX_Mutex<QX_String>> hold(mUserName);
  if (mUserName.Value()->IsEmpty()) *mUserName.Value() = name;
}

int32_t AP_TxnServer::DispatchTxn(QX_Status& status, QX_Txn* txn, bool own) {
  // Set before the workers run, so that a long sync does not look idle to IsStale.
  mInTransaction = true;
  int32_t reply = QX_TxnServer::DispatchTxn(status, txn, own);
  mLastReply = reply;
  // Renewed before the transaction can be marked over. In the other order, IsStale could meet an
  // old tick with no transaction running and end a connection that has just finished a long sync.
  mHandledTick = sAgeTicks();
  NoteAnswerProgress();
  return reply;
}
