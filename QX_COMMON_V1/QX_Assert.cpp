/*
 * Reports a failed assertion either to the installed handler, whose answer decides about the
 * debugger break, or to the debugger output and a message box, after which a break is asked for.
 */
#include "QX_Assert.h"

#include <windows.h>
#include <cstdio>

namespace {
QX_AssertHandler gHandler;
}

QX_AssertHandler QX_SetAssertHandler(QX_AssertHandler handler) {
  QX_AssertHandler previous = gHandler;
  gHandler = handler;
  return previous;
}

bool QX_AssertFailed(const char* expression, const char* file, int line) {
  if (gHandler) return gHandler(expression, file, line);
  // Formatted on the stack: the failure may lie in the allocator or strings.
  char text[1024];
  snprintf(text, sizeof text, "QX_ASSERT(%s) failed in file %s at line %d \r\n", expression, file, line);
  OutputDebugStringA(text);
  MessageBoxA(GetForegroundWindow(), text, "QX_ASSERT() Failed", MB_OK);
  return true;
}

void QX_DebugBreakIfAttached() {
  if (IsDebuggerPresent()) DebugBreak();
}
