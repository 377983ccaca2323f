// The application log: printf-style lines to the debugger output and to the
// installed log target.
#pragma once
#include "QX_FormatArgs.h"

class QX_LogTarget;
class QX_Status;

void QXU_LogRaw(const char* format, ...);
void QXU_DebugOutputRaw(const char* format, ...);
void QXU_LogWRaw(const wchar_t* format, ...);

template <class... A>
void QXU_Log(const char* format, A... args) {
  QX_CHECK_FORMAT_ARGS(A);
  QXU_LogRaw(format, args...);
}
template <class... A>
void QXU_DebugOutput(const char* format, A... args) {
  QX_CHECK_FORMAT_ARGS(A);
  QXU_DebugOutputRaw(format, args...);
}
template <class... A>
void QXU_LogW(const wchar_t* format, A... args) {
  QX_CHECK_FORMAT_ARGS(A);
  QXU_LogWRaw(format, args...);
}

// Deletes the installed target, installs this one (null: none) and opens it.
void QXU_SetLogTarget(QX_Status& status, QX_LogTarget* target);
QX_LogTarget* QXU_GetLogTarget();
