/*
 * Drives the administration program from outside: its executable is copied into a fresh folder,
 * started there, and then followed through its process handle and its window. Start fills in the
 * process information and start time that the waits, the close and the destructor rely on, so it
 * comes first. Windows and controls are found by enumeration callbacks, which leave the handle in
 * a search record passed through LPARAM.
 */
#include "ProgramProcess.h"

#include "DialogClicker.h"
#include "StartProcess.h"

#include <string>

namespace {

struct Search {
  DWORD process;
  bool visible;
  HWND found;
};

BOOL CALLBACK MatchProgramWindow(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Returning TRUE moves on to the next window. The process id is compared because another running
  // copy can show the same title; with visible false, hidden windows match too.
  if (process != search->process || (search->visible && !IsWindowVisible(window))) return TRUE;
  char title[64] = "";
  GetWindowTextA(window, title, sizeof title);
  if (std::string(title) != "Melvar Admin") return TRUE;
  search->found = window;
  return FALSE;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
  ControlSearch* search = reinterpret_cast<ControlSearch*>(param);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

std::string ProgramProcess::MakeProgramFolder(const std::string& exe, const char* name) {
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  // Process id and tick count keep the folders of parallel and repeated runs apart.
  std::string folder = std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(GetTickCount());
  CreateDirectoryA(folder.c_str(), nullptr);
  folder += "\\";
  CopyFileA(exe.c_str(), (folder + "MelvarAdmin.exe").c_str(), FALSE);
  return folder;
}

ProgramProcess::~ProgramProcess() {
  if (!mInfo.hProcess) return;
  // A wait of 0 only asks whether the process has ended. TerminateProcess returns before the
  // process is gone, hence the second wait, of at most 10 seconds.
  if (WaitForSingleObject(mInfo.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(mInfo.hProcess, 99);
    WaitForSingleObject(mInfo.hProcess, 10000);
  }
  CloseHandle(mInfo.hProcess);
  CloseHandle(mInfo.hThread);
}

bool ProgramProcess::Start(const std::string& folder, const char* arguments) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Taken before the launch, so MsSinceStart includes the time process creation takes.
  QueryPerformanceCounter(&mStarted);
  return StartProcess("\"" + folder + "MelvarAdmin.exe\" " + arguments, folder.c_str(), startup, mInfo);
}

HWND ProgramProcess::WaitForWindow(int timeoutMs, bool visible) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  Search search = {mInfo.dwProcessId, visible, nullptr};
  while (GetTickCount64() < deadline) {
    search.found = nullptr;
    EnumWindows(&MatchProgramWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    // This wait is also the 10 ms pause between looks, and it gives up at once when the process
    // has ended.
    if (WaitForSingleObject(mInfo.hProcess, 10) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

DWORD ProgramProcess::WaitForExit(int timeoutMs) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(mInfo.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0)
    GetExitCodeProcess(mInfo.hProcess, &code);
  return code;
}

DWORD ProgramProcess::CloseAnsweringNo(HWND window) {
  // The clicker is made before the message goes out, to be ready when the box appears. Posting
  // returns at once, where sending would hold this thread while the box is open.
  DialogClicker no(Id(), "Keep MelvarAdmin running as a TrayIcon?", IDNO);
  PostMessageA(window, WM_CLOSE, 0, 0);
  if (!no.Pressed()) return STILL_ACTIVE;
  return WaitForExit(30000);
}

double ProgramProcess::MsSinceStart() const {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // Ticks over ticks per second, in milliseconds: 5,000,000 ticks at 10,000,000 per second give
  // 500.
  return static_cast<double>(now.QuadPart - mStarted.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

HWND FindControl(HWND window, int id) {
  ControlSearch search = {id, nullptr};
  EnumChildWindows(window, &MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  // Across processes the system copies the text only in the wide form.
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t wide[256] = L"";
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
    char text[512] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    texts.push_back(text);
  }
  return texts;
}
