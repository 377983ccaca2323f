// Test peer, the device end of a logon: connects to 127.0.0.1:<port>, sends
// a KRV_LOGON_REQ with an upload of 5 MB, a log of 70 KB and a file of a
// name the desktop does not know, and waits for the KRV_LOGON_RESP.
// Exit code 0 when the answer says "Welcome Peer".
//   logon_peer <port>
#include "AP_TcpClientPort.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonResp.h"
#include "QX_Assert.h"
#include "QX_PktRwSpp.h"
#include "QX_Status.h"
#include "QX_TxnReaderWriter.h"
#include "TxnFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A box would hang the test that started this program.
bool ReportAssert(const char* expression, const char* file, int line) {
  fprintf(stderr, "assertion %s at %s:%d\n", expression, file, line);
  exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  QX_SetAssertHandler(ReportAssert);
  QX_PktRwSpp::sBlockSize = 50000;
  QX_PktRwSpp::sIdleTimeoutSeconds = 30;
  WriteBytes("PeerUpload.src", PseudoRandomText(5 * 1024 * 1024, 51));
  WriteBytes("PeerLog.src", PseudoRandomText(70 * 1024, 52));
  WriteBytes("PeerExtra.src", PseudoRandomText(1000, 53));

  QX_Status status;
  AP_TxnLogonReq* request = new AP_TxnLogonReq(nullptr);
  request->mDeviceText1 = "one";
  request->mDeviceText2 = "two";
  request->mPdaName = "PeerDevice";
  request->mPdaType = "PocketPC";
  request->mDeviceValue = 9;
  request->mTfrStateClient.mSyncType = "TCP/IP";
  request->mTfrStateClient.mTfrTime = 1700000000;
  request->AddFile(status, "PeerUpload.src", "PdaToUsr.tfr");
  request->AddFile(status, "PeerExtra.src", "Extra.bin");
  request->AddFile(status, "PeerLog.src", "Melvar.log");

  AP_TcpClientPort* port = new AP_TcpClientPort();
  port->Open(status, "127.0.0.1", atoi(argv[1]));
  QX_TxnReaderWriter rw(new QX_PktRwSpp(port, 20000, "LogonPeer.tmp", false));
  rw.Open(status);
  if (status.Ok()) rw.WriteTxn(status, request, true);
  else delete request;
  while (status.Ok() && !rw.IsReadComplete()) rw.HandleEvent(status, 1);
  if (status.Ok()) {
    QX_Txn* txn = nullptr;
    bool own = true;
    rw.TakeReadTxn(txn, own);
    AP_TxnLogonResp response;
    response.SerializeIn(status, *txn);
    if (own) delete txn;
    if (status.Ok() && response.mMessage != "Welcome Peer")
      status.SetDesc(QXU_Format("unexpected answer '%s'", response.mMessage.c_str()));
  }
  if (!status.Ok()) fprintf(stderr, "%s\n", status.Description().c_str());
  return status.Ok() ? 0 : 2;
}
