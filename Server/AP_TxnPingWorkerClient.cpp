/*
 * Sends a ping and judges the reply. An answer with an empty error text completes the chain, and
 * one with text becomes the failed status. A reset sends the ping again as long as AP_PingReset
 * accepts it with mResetCount.
 */
#include "AP_TxnPingWorkerClient.h"

#include "AP_PingReset.h"
#include "AP_TxnPingReq.h"
#include "AP_TxnPingResp.h"
#include "QX_Log.h"
#include "QX_Mem.h"
#include "QX_Status.h"
#include "QX_TxnReset.h"
#include "QX_TxnServer.h"

int32_t AP_TxnPingWorkerClient::Start(QX_Status& status) {
  status.Progress("Sending Ping to Server", 0, 0);
  mServer->SendRequest(status, QX_NEW AP_TxnPingReq(), true, 0, nullptr);
  return status.Ok() ? TXWR_SENT_REQUEST : TXWR_ERROR;
}

int32_t AP_TxnPingWorkerClient::HandleTxn(QX_Status& status, QX_Txn* txn, bool own) {
  QX_String type;
  txn->Type(status, type);
  // A foreign type is returned undeleted for another worker. A failed Type call falls through
  // instead, so that an owned transaction is still deleted below.
  if (status.Ok() && type != QX_TxnReset::TypeName() && type != AP_TxnPingResp::TypeName())
    return TXWR_NOT_HANDLED;
  AP_TxnPingResp response;
  if (status.Ok() && type == AP_TxnPingResp::TypeName()) response.SerializeIn(status, *txn);
  if (own) delete txn;
  if (!status.Ok()) return TXWR_ERROR;
  if (type == QX_TxnReset::TypeName()) {
    if (!AP_PingReset::Accept(status, mResetCount, "TxnReset Received....", 0, 0)) return TXWR_ERROR;
    return Start(status);
  }
  if (!response.mError.IsEmpty()) {
    QXU_Log("Server sends back error: %s", response.mError.c_str());
    status.SetDesc(response.mError);
    status.Progress(response.mError.c_str(), 0, 0);
    return TXWR_ERROR;
  }
  status.Progress("Ping returned... Success.", 0, 0);
  return TXWR_CHAIN_COMPLETED;
}
