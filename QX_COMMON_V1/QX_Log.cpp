/*
 * Formats printf-style lines and sends them to the debugger output and to the one installed
 * target, which gTarget owns. Installing another target deletes the one before it.
 */
#include "QX_Log.h"

#include "QX_LogTarget.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_StringU.h"

#include <windows.h>

namespace {
QX_LogTarget* gTarget;
const bool gDebugOutput = true;  // on for the whole life of the process

void Emit(const QX_String& line) {
  if (gDebugOutput) {
    OutputDebugStringA(line.c_str());
    OutputDebugStringA("\n");
  }
  if (gTarget) gTarget->Write(line);
}
}  // namespace

void QXU_LogRaw(const char* format, ...) {
  if (!gTarget && !gDebugOutput) return;
  QX_String line;
  va_list args;
  va_start(args, format);
  line.FormatV(format, args);
  va_end(args);
  Emit(line);
}

// Leaves the target out, so a target can report its own failure here without being called again
// from inside its Write.
void QXU_DebugOutputRaw(const char* format, ...) {
  QX_String line;
  va_list args;
  va_start(args, format);
  line.FormatV(format, args);
  va_end(args);
  OutputDebugStringA(line.c_str());
  OutputDebugStringA("\n");
}

void QXU_LogWRaw(const wchar_t* format, ...) {
  if (!gTarget && !gDebugOutput) return;
  QX_StringU line;
  va_list args;
  va_start(args, format);
  line.FormatV(format, args);
  va_end(args);
  OutputDebugStringW(line.Data());
  OutputDebugStringW(L"\n");
  if (gTarget) gTarget->Write(QX_String(line.Data()));
}

void QXU_SetLogTarget(QX_Status& status, QX_LogTarget* target) {
  delete gTarget;
  gTarget = target;
  // The target stays installed even when this fails, so later lines still reach its Write.
  if (gTarget) gTarget->Open(status);
}

QX_LogTarget* QXU_GetLogTarget() { return gTarget; }
