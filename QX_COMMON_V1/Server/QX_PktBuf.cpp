/*
 * Default bodies for a packet buffer: opening and writing do nothing, reading delivers 0 bytes.
 */
#include "QX_PktBuf.h"

QX_PktBuf::~QX_PktBuf() {}

void QX_PktBuf::Open(QX_Status&) {}

int32_t QX_PktBuf::Read(QX_Status&, int32_t, void*, int32_t) { return 0; }

void QX_PktBuf::Write(QX_Status&, int32_t, const void*, int32_t) {}
