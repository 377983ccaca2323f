/*
 * The bodies are empty, so the hooks may be called in any order.
 */
#include "QX_ProgressTrace.h"

void QX_ProgressTrace::Begin(QX_Status&) {}
void QX_ProgressTrace::SetMessage(QX_Status&, const char*) {}
void QX_ProgressTrace::SetProgress(QX_Status&, int, int) {}
void QX_ProgressTrace::End(QX_Status&) {}
