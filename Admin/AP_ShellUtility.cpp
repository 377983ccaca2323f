/*
 * Opens files through the Windows shell and finds other programs' main windows by their titles.
 * Shell calls go through the seams, with the shell's own error boxes turned off, so failures come
 * back as results or are shown by this code. Starting QuickBooks combines both halves: the search
 * for its window tells whether it is running, before and after the launch.
 */
#include "AP_ShellUtility.h"

#include "AP_Path.h"
#include "QX_MessageBox.h"
#include "QX_Wnd.h"

#include <cstring>

namespace {

const char kReaderMissingText[] =
    "AcrobatReader is required to open the help file.\n\nAcrobatReader is available free from:\n     "
    "https://www.pdf-reader.example/download";

BOOL SystemShellExecute(SHELLEXECUTEINFOA* info) { return ShellExecuteExA(info); }

// The returned handle is really a status code: values above 32 mean success.
INT_PTR SystemFindExecutable(const char* file, char* program) {
  return reinterpret_cast<INT_PTR>(FindExecutableA(file, nullptr, program));
}

struct TitleSearch {
  const char* text;
  HWND found;
};

// Returning TRUE continues the enumeration and FALSE ends it at the first match. Hidden and owned
// windows, such as a program's dialogs, are skipped; the comparison is case-sensitive and matches
// anywhere in the title.
BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  TitleSearch* search = reinterpret_cast<TitleSearch*>(param);
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  char title[257] = "";
  GetWindowTextA(window, title, 256);
  if (!strstr(title, search->text)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

QX_Seam<AP_ShellUtility::ShellExecuteFn> AP_ShellUtility::sShellExecute(&SystemShellExecute);
QX_Seam<AP_ShellUtility::FindExecutableFn> AP_ShellUtility::sFindExecutable(&SystemFindExecutable);
QX_Seam<DWORD> AP_ShellUtility::sPollMs(500);
QX_Seam<int32_t> AP_ShellUtility::sQuickBooksWaitSeconds(120);

bool AP_ShellUtility::ShellOpen(const char* file, const char* parameters, bool wait) {
  SHELLEXECUTEINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  // Without SEE_MASK_NOCLOSEPROCESS the shell returns no process handle to wait on.
  info.fMask = SEE_MASK_FLAG_NO_UI | (wait ? SEE_MASK_NOCLOSEPROCESS : 0);
  info.lpVerb = "open";
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  if (!sShellExecute(&info)) return false;
  // The shell can succeed without starting a process, for example when a running program takes the
  // document; then there is nothing to wait for.
  if (wait && info.hProcess) {
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
  }
  return true;
}

bool AP_ShellUtility::OpenDocument(QX_Wnd* window) {
  QX_String address;
  window->GetText(address);
  return ShellOpen(address.c_str(), nullptr, false);
}

bool AP_ShellUtility::OpenHelpFile(QX_Wnd* owner, const char* fileName) {
  return OpenProgramFile(owner, fileName, kReaderMissingText, "Unable to open help file");
}

bool AP_ShellUtility::OpenProgramFile(QX_Wnd* owner, const char* fileName, const char* noViewerText,
                                      const char* noViewerTitle) {
  // The quotes keep a path with spaces in one piece. The string must outlive the shell call, since
  // info holds only a pointer into it.
  const QX_String quoted = QXU_Format("\"%s\"", (PTH_ProgramFolder() + fileName).c_str());
  SHELLEXECUTEINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = quoted.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (sShellExecute(&info)) return true;
  // The shell's own code tells a missing viewer from a missing file.
  const INT_PTR code = reinterpret_cast<INT_PTR>(info.hInstApp);
  if (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE)
    owner->MessageBox(noViewerText, noViewerTitle, QXMB_OK);
  else
    owner->MessageBox(QXU_Format("Unable to open help file %s.", quoted.c_str()).c_str(), "ShellExecute() Error",
                      QXMB_OK);
  return false;
}

// Looks at least once, then again after each poll pause until the deadline; 0 seconds means no
// deadline. With 120 seconds and a 500 ms pause that is about 240 looks.
HWND AP_ShellUtility::FindWindowByTitle(const char* text, int32_t seconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  for (;;) {
    TitleSearch search = {text, nullptr};
    EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (seconds != 0 && GetTickCount64() >= deadline) return nullptr;
    Sleep(sPollMs.Get());
  }
}

// Answers 0 when a QuickBooks window is found, 2 when no program is associated with the company
// file, and 3 when no window appears after the launch.
int32_t AP_ShellUtility::LaunchQuickBooks(const QX_Path& companyFile) {
  if (FindWindowByTitle("QuickBooks", sQuickBooksWaitSeconds.Get())) return 0;
  char program[MAX_PATH] = "";
  if (sFindExecutable(companyFile.c_str(), program) <= 32 || !program[0]) return 2;
  const QX_String quoted = QXU_Format("\"%s\"", companyFile.c_str());
  SHELLEXECUTEINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "Open";
  info.lpFile = program;
  info.lpParameters = quoted.c_str();
  info.nShow = SW_SHOWNORMAL;
  // The result is not checked here because the window search decides: a failed start ends in 3 as
  // well.
  sShellExecute(&info);
  return FindWindowByTitle("QuickBooks", sQuickBooksWaitSeconds.Get()) ? 0 : 3;
}
