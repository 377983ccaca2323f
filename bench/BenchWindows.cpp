/*
 * Sets process-wide assertion, common-control and instance state in one call, made before a window
 * exists; GetModuleHandleA with null yields the running program's own module.
 */
#include "BenchWindows.h"

#include "QX_Assert.h"
#include "QX_Wnd.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

void StartBenchWindows() {
  QX_SetAssertHandler([](const char* expression, const char* file, int line) {
    std::fprintf(stderr, "assertion %s failed (%s:%d)\n", expression, file, line);
    return false;
  });
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  QX_Wnd::sAppInstanceHandle = GetModuleHandleA(nullptr);
}
