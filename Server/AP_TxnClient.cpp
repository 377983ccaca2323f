/*
 * Runs one client conversation. Init builds the stack of port, packet reader and transaction
 * reader on the caller's thread, then starts the client thread, whose RunThread starts the ping
 * worker and polls the port until a stop, an error or a completed chain. From then on the stack
 * belongs to the client thread, which releases it on its way out. mStopRunning links the two
 * threads.
 */
#include "AP_TxnClient.h"

#include "AP_TcpClientPort.h"
#include "AP_TxnPingWorkerClient.h"
#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_Mem.h"
#include "QX_ModuleInfo.h"
#include "QX_PktRwSpp.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "QX_TxnReaderWriter.h"
#include "QX_TxnReset.h"

#include <windows.h>

namespace {
const int32_t kMemoryPacketLimit = 20000;
const int32_t kWsaConnReset = 10054;
}  // namespace

AP_TxnClient::AP_TxnClient(int32_t mode, const char* host, const char* port)
    : mLastReply(TXWR_NOT_HANDLED),
      mStopRunning(true),
      mMode(mode),
      mPort(nullptr),
      mThread(*this),
      mHostAddress(host),
      mHostPort(port) {}

AP_TxnClient::~AP_TxnClient() {
  // Set before the wait, which has no time limit and ends only once RunThread leaves its loop.
  mStopRunning = true;
  mThread.Stop(INFINITE);
}

// The flag alone is not enough: it is already true while the thread still sleeps or releases the
// stack.
bool AP_TxnClient::IsFinished() { return mStopRunning && mThread.GetState() == QXTHREAD_STOPPED; }

void AP_TxnClient::Init(QX_Status& status) {
  QX_ASSERT(status.Ok() && mStopRunning && mReaderWriter == NULL);
  // Must be cleared before the thread starts, or RunThread would skip its loop. The failure paths
  // below set it again.
  mStopRunning = false;
  status.Progress("Initialising Com Port.", 0, 0);
  QX_Status setup;
  SetUp(setup);
  if (!setup.Ok()) {
    status.SetCode(setup.GetCode());
    status.SetDesc(QXU_Format("TxnClient::Init() failed: %s", setup.Description().c_str()));
    mStopRunning = true;
    return;
  }
  if (!mThread.Start(status)) {
    ReleaseStack();
    status.SetDesc("TxnClient::Init() failed: the client thread could not be started.");
    mStopRunning = true;
  }
}

void AP_TxnClient::SetUp(QX_Status& status) {
  QX_PktRwSpp::sBlockSize = 50000;
  mPort = QX_NEW AP_TcpClientPort();
  mPort->Open(status, mHostAddress.c_str(), QXU_StringToLong(mHostPort.c_str()));
  if (!status.Ok()) {
    // Mode 0 (the only one of this program) has no second address to try.
    delete mPort;
    mPort = nullptr;
    return;
  }
  QX_Path temp_file;
  QXU_GetAppDirectory(temp_file, nullptr);
  temp_file += "TxnPktBufClient.tmp";
  QX_PktRwSpp* pkt_rw = QX_NEW QX_PktRwSpp(mPort, kMemoryPacketLimit, temp_file, false);
  pkt_rw->Open(status);
  // Made even when the packet reader failed to open, so that ReleaseStack has one object to delete
  // in either case.
  mReaderWriter = QX_NEW QX_TxnReaderWriter(pkt_rw);
  if (status.Ok()) mReaderWriter->Open(status);
  if (!status.Ok()) {
    ReleaseStack();
    return;
  }
  mReaderWriter->SetResetTxn(QX_NEW QX_TxnReset(), true);
  AddWorker(QX_NEW AP_TxnPingWorkerClient());
}

// Only clears mPort: once the stack is built, it is taken down through mReaderWriter.
void AP_TxnClient::ReleaseStack() {
  delete mReaderWriter;
  mReaderWriter = nullptr;
  mPort = nullptr;
  RemoveAllWorkers();
}

void AP_TxnClient::RunThread(QX_Status& status) {
  QX_TxnWorker* first = FirstWorker();
  QX_String name;
  if (first) first->Name(name);
  if (name == AP_TxnPingWorkerClient::WorkerName()) {
    first->Start(status);
    if (!status.Ok()) mStopRunning = true;
  }
  while (!mStopRunning) {
    // HandleEvent is called only when bytes are waiting, so an idle connection still checks the
    // stop flag about every 100 ms.
    int32_t available = mPort->AvailableBytes(status);
    if (!status.Ok()) {
      // Copied before Reset, so that the text can be put back with the hint added.
      QX_String previous = status.Description();
      if (status.GetCode() == kWsaConnReset) {
        QXU_Log("AvailableBytes() returns TCP/IP status of WSAECONNRESET(10054)");
        status.Reset();
      }
      status.SetDesc(previous + "\n\nIs the MelvarAdmin Server running??");
      break;
    }
    if (available > 0) {
      mLastReply = HandleEvent(status, 1);
      if (!status.Ok()) {
        if (status.GetCode() == kWsaConnReset) {
          QXU_Log("HandleEvent() returns TCP/IP status of WSAECONNRESET(10054)");
          status.Reset();
        }
        break;
      }
    }
    // Tested each round, even when nothing arrived; the initial TXWR_NOT_HANDLED lets the loop go
    // on.
    if (mLastReply == TXWR_ERROR) {
      status.SetDesc("HandleEvent() returned TXWR_ERROR but status was not set.");
      break;
    }
    if (mLastReply == TXWR_CHAIN_COMPLETED) {
      QXU_Log("Sync routine completed normally - TXWR_CHAIN_COMPLETED.");
      break;
    }
    Sleep(100);
  }
  if (!status.Ok()) QXU_Log("*** TxnClient::RunThread() exits with bad status: %s ***", status.Description().c_str());
  mStopRunning = true;
  QXU_Log("Sync closing TxnClient::RunThread().");
  ReleaseStack();
}
