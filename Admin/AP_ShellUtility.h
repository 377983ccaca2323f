// The shell services the pages use: opening a file or web address with the
// program Windows associates with it, opening a help file of the program
// folder, finding a top-level window by part of its title, and starting
// QuickBooks on a company file. The shell calls go
// through replaceable functions so that tests start nothing.
#pragma once
#include "QX_Path.h"
#include "QX_Seam.h"
#include "QX_String.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

class QX_Wnd;

class AP_ShellUtility {
 public:
  typedef BOOL (*ShellExecuteFn)(SHELLEXECUTEINFOA* info);
  // Finds the program associated with a document; answers a value above 32
  // on success, as the shell does.
  typedef INT_PTR (*FindExecutableFn)(const char* file, char* program);
  static QX_Seam<ShellExecuteFn> sShellExecute;
  static QX_Seam<FindExecutableFn> sFindExecutable;
  // How long FindWindowByTitle waits between looks, in milliseconds.
  static QX_Seam<DWORD> sPollMs;
  // How long LaunchQuickBooks waits for the QuickBooks window, each time.
  static QX_Seam<int32_t> sQuickBooksWaitSeconds;

  // Shell "open" without error boxes, shown normally; with wait, returns
  // only when the started process has ended. True when it was started.
  bool ShellOpen(const char* file, const char* parameters, bool wait);
  // Opens the window's text (a web address shown as a link).
  bool OpenDocument(QX_Wnd* window);
  // Opens a help file of the program folder (its quoted path) and tells
  // the owner why when that fails: a missing PDF reader gets a box naming
  // where to find one, any other shell error a box with the path. True
  // when the shell opened it.
  bool OpenHelpFile(QX_Wnd* owner, const char* fileName);
  // The same for any file of the program folder, with the box for a
  // missing viewer given.
  bool OpenProgramFile(QX_Wnd* owner, const char* fileName, const char* noViewerText, const char* noViewerTitle);
  // A visible, unowned top-level window whose title contains text
  // (case-sensitive); looks every sPollMs until seconds have passed, for
  // ever when seconds is 0. Null when none came.
  HWND FindWindowByTitle(const char* text, int32_t seconds);
  // 0 when a "QuickBooks" window is (or comes) up, 2 when no program is
  // associated with the company file, 3 when the started program shows no
  // such window within two minutes.
  int32_t LaunchQuickBooks(const QX_Path& companyFile);
};
