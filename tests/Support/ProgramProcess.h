// The administration program started as a process of its own from a folder
// of its own, the way an administrator starts it: found by its window,
// answered through its boxes, ended by its close rules.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class ProgramProcess {
 public:
  // A new empty folder under the temporary folder holding a copy of the
  // program (exe: its build output).
  static std::string MakeProgramFolder(const std::string& exe, const char* name);

  ProgramProcess() = default;
  ~ProgramProcess();  // kills a process still running
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Starts folder\MelvarAdmin.exe in that folder.
  bool Start(const std::string& folder, const char* arguments = "");
  // The process's "Melvar Admin" window, shown or hidden; null on time-out.
  HWND WaitForWindow(int timeoutMs, bool visible);
  // The exit code; STILL_ACTIVE on time-out.
  DWORD WaitForExit(int timeoutMs);
  // Closes the window as a user does while the server runs, answering No to
  // keeping the program in the notification area; answers the exit code.
  DWORD CloseAnsweringNo(HWND window);
  DWORD Id() const { return mInfo.dwProcessId; }
  // Milliseconds since the start.
  double MsSinceStart() const;

 private:
  PROCESS_INFORMATION mInfo = {};
  LARGE_INTEGER mStarted = {};
};

// The child window of window with that control id, at any depth.
HWND FindControl(HWND window, int id);
// The entries of a combo box, of this or another process.
std::vector<std::string> ComboTexts(HWND combo);
