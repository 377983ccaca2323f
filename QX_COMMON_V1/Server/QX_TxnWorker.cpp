/*
 * Default behaviour of a worker: no first request, an empty name, and destruction only outside a
 * chain.
 */
#include "QX_TxnWorker.h"

#include "QX_Assert.h"

QX_TxnWorker::~QX_TxnWorker() {
  QX_ASSERT(mServer == NULL);
  QX_ASSERT(mNext == NULL);
}

int32_t QX_TxnWorker::Start(QX_Status&) { return TXWR_NOT_HANDLED; }

void QX_TxnWorker::Name(QX_String& name) { name = ""; }
