/*
 * Gives a port with no carrier behind it: each transfer call moves nothing, answers 0 and leaves
 * the status untouched.
 */
#include "QX_Port.h"

QX_Port::~QX_Port() {}

void QX_Port::Open(QX_Status&) {}

uintptr_t QX_Port::Handle() { return 0; }

void QX_Port::SetName(const QX_String& name) { mName = name; }

QX_String QX_Port::Name() { return mName; }

int32_t QX_Port::AvailableBytes(QX_Status&) { return 0; }

int32_t QX_Port::Read(QX_Status&, void*, int32_t) { return 0; }

void QX_Port::Write(QX_Status&, const void*, int32_t) {}
