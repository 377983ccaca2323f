// The "QuickBooks" application of the stand-in: a top-level window titled
// "QuickBooks - <company>" that marks its company file as the one open in
// QuickBooks while it runs (QS_OpenCompany) and stays until it is closed.
#pragma once
#include <windows.h>

#include <string>

class QS_QuickBooksWindow {
 public:
  explicit QS_QuickBooksWindow(const std::string& companyPath);
  // Opens the company, shows the window and runs until it is closed.
  int Run(HINSTANCE instance, int show);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::string mCompanyPath;
  std::string mStatus;  // what the window shows about the company
};
