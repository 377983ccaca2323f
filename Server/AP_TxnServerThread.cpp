/*
 * Run hands control to the referenced server, which must therefore outlive the run.
 */
#include "AP_TxnServerThread.h"

#include "AP_TxnServer.h"

int32_t AP_TxnServerThread::Run() { return mServer.RunThread(); }
