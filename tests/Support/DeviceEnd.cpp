/*
 * Plays a device against a server on this machine, with no thread of its own: the connection moves
 * on only while Exchange pumps it. One status runs through the connect, the open and later calls,
 * so a failed connect makes Exchange and SendRaw answer false without sending.
 */
#include "DeviceEnd.h"

#include "QX_PktRwSpp.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Txn.h"
#include "QX_TxnReaderWriter.h"
#include "TxnFixtures.h"

#include <chrono>

DeviceEnd::DeviceEnd(int32_t port) : mPort(new QX_PortTCPIP_WIN32()), mRw(nullptr) {
  // The block size that devices and the server use.
  QX_PktRwSpp::sBlockSize = 50000;
  mPort->Connect(status, "127.0.0.1", port);
  mRw = new QX_TxnReaderWriter(new QX_PktRwSpp(mPort, 20000, "DeviceEnd.tmp", false));
  mRw->Open(status);
}

DeviceEnd::~DeviceEnd() { delete mRw; }

bool DeviceEnd::Exchange(const std::string& request, std::string& answer, int timeout_ms) {
  if (!status.Ok()) return false;
  mRw->WriteTxn(status, ReceivedTxn(request), true);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (status.Ok() && !mRw->IsReadComplete() && std::chrono::steady_clock::now() < deadline)
    mRw->HandleEvent(status, 1);
  // After a time-out the status can still be good, which tells it from a failed connection.
  if (!status.Ok() || !mRw->IsReadComplete()) return false;
  QX_Txn* txn = nullptr;
  bool own = true;
  mRw->TakeReadTxn(txn, own);
  answer = SerializeAll(*txn, 100000);
  // TakeReadTxn says through own whether the transaction is now the caller's to delete.
  if (own) delete txn;
  return true;
}

bool DeviceEnd::Ping(int timeout_ms) {
  std::string answer;
  return Exchange("KRV_PING_REQ|", answer, timeout_ms) && answer == "KRV_PING_RESP||";
}

bool DeviceEnd::SendRaw(const std::string& bytes) {
  if (status.Ok()) mPort->Write(status, bytes.data(), static_cast<int32_t>(bytes.size()));
  return status.Ok();
}
