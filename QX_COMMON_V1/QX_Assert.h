// Assertions for programming errors.
#pragma once

// Shows the assertion box (or hands the failure to the installed handler).
// Returns true when the caller should break into the debugger.
bool QX_AssertFailed(const char* expression, const char* file, int line);

// Breaks into the debugger when one is attached; without one a break would
// only kill the process, so the program goes on after the box.
void QX_DebugBreakIfAttached();

// A handler replaces the box, for unattended runs (tests); it returns true to
// ask for the debugger break. Null restores the box.
typedef bool (*QX_AssertHandler)(const char* expression, const char* file, int line);
QX_AssertHandler QX_SetAssertHandler(QX_AssertHandler handler);

#define QX_ASSERT(cond)                                          \
  do {                                                           \
    if (!(cond) && QX_AssertFailed(#cond, __FILE__, __LINE__))   \
      QX_DebugBreakIfAttached();                                 \
  } while (0)
