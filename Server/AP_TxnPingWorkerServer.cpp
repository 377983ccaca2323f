/*
 * Answers a ping request with a response whose error text is left empty. A reset goes on to Start
 * only if AP_PingReset accepts it with mResetCount.
 */
#include "AP_TxnPingWorkerServer.h"

#include "AP_PingReset.h"
#include "AP_SocketServer.h"
#include "AP_TxnPingReq.h"
#include "AP_TxnPingResp.h"
#include "QX_Mem.h"
#include "QX_Status.h"
#include "QX_TxnReset.h"
#include "QX_TxnServer.h"

int32_t AP_TxnPingWorkerServer::HandleTxn(QX_Status& status, QX_Txn* txn, bool own) {
  QX_String type;
  txn->Type(status, type);
  if (!status.Ok()) {
    if (own) delete txn;
    return TXWR_ERROR;
  }
  if (type == QX_TxnReset::TypeName()) {
    if (!AP_PingReset::Accept(status, mResetCount, "Handling TxnReset request.", 0, 100)) {
      if (own) delete txn;
      return TXWR_ERROR;
    }
    // Declined after counting: the transaction stays with the server.
    return Start(status);
  }
  // Returned undeleted so that another worker can still take it; a ping request is deleted once it
  // has been read, before the answer is sent.
  if (type != AP_TxnPingReq::TypeName()) return TXWR_NOT_HANDLED;
  AP_TxnPingReq request;
  request.SerializeIn(status, *txn);
  if (own) delete txn;
  if (!status.Ok()) return TXWR_ERROR;
  AP_SocketServer::AddEvent("Ping received... sending ACK");
  mServer->SendRequest(status, QX_NEW AP_TxnPingResp(), true, 6, nullptr);
  return status.Ok() ? TXWR_SENT_REQUEST : TXWR_ERROR;
}
