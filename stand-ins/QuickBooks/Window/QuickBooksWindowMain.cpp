// Started with a company file path (as the ".QBW" file association does).
#include "QS_QuickBooksWindow.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string path;
  if (arguments && count > 1) {
    char narrow[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, arguments[1], -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    path = narrow;
  }
  LocalFree(arguments);
  return QS_QuickBooksWindow(path).Run(instance, show);
}
