/*
 * Starts device processes, waits for them and turns the files they leave in their folders into
 * DeviceRun values. The processes are all started before the first wait, so they run side by side,
 * and the results come back in the order of the devices. A device's console output and its report
 * are separate files, joined with the exit code in ReadReport.
 */
#include "DeviceRun.h"

#include "QX_File.h"
#include "StartProcess.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// Counts from 0: in "m|1|s|f", index 0 is "m" and index 3 is "f".
std::string Field(const std::string& answer, int index) {
  std::stringstream in(answer);
  std::string field;
  for (int i = 0; i <= index; ++i) std::getline(in, field, '|');
  return field;
}

const char kConsoleFile[] = "DeviceClient.console";

// Starts the command in folder with its standard output and error in a file
// there. The file's handle is the only one it inherits: a socket of the
// test's server held by the device would keep that connection open.
bool StartDevice(const std::string& command, const QX_Path& folder, PROCESS_INFORMATION& process) {
  // The handle must be inheritable in itself; the attribute list below only narrows what is passed
  // on.
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE console = CreateFileA((folder + kConsoleFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (console == INVALID_HANDLE_VALUE) return false;
  SIZE_T size = 0;
  // This call is meant to fail: with no list given it just reports the size needed.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  STARTUPINFOEXA startup = {};
  // The size of the extended structure, which EXTENDED_STARTUPINFO_PRESENT calls for.
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdOutput = console;
  startup.StartupInfo.hStdError = console;
  startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  bool started = InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) &&
                 UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &console,
                                           sizeof console, nullptr, nullptr);
  if (started) {
    started = StartProcess(command, folder.c_str(), startup.StartupInfo, process, TRUE, EXTENDED_STARTUPINFO_PRESENT);
    DeleteProcThreadAttributeList(startup.lpAttributeList);
  }
  // The device has its own copy of the handle by now, so this closes just the test's side.
  CloseHandle(console);
  return started;
}

// Each line is a key, a blank and a value. Repeated answer and phase lines add up, while for the
// other keys the last line wins. If the report is missing, the fields keep their defaults.
DeviceRun ReadReport(const QX_Path& folder, int exitCode) {
  DeviceRun run;
  run.exitCode = exitCode;
  {
    std::ifstream console((folder + kConsoleFile).c_str(), std::ios::binary);
    run.console.assign(std::istreambuf_iterator<char>(console), std::istreambuf_iterator<char>());
  }
  std::ifstream in((folder + "DeviceClient.out").c_str());
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "status") run.status = value;
    if (key == "answer") run.answers.push_back(value);
    if (key == "state") run.state = value;
    if (key == "writes") run.requestWrites = atoi(value.c_str());
    if (key == "phase") {
      const size_t second = value.find(' ');
      // The line "phase logon 12.5" gives the pair "logon" and 12.5.
      run.phases.push_back({value.substr(0, second), atof(value.substr(second + 1).c_str())});
    }
  }
  return run;
}

}  // namespace

std::string DeviceRun::Message() const { return answers.empty() ? "<no answer>" : Field(answers.back(), 0); }

std::string DeviceRun::Files() const { return answers.empty() ? "" : Field(answers.back(), 3); }

std::vector<DeviceRun> RunDevicesTogether(const std::vector<std::pair<QX_Path, std::string>>& devices,
                                          unsigned long timeoutMs) {
  std::vector<PROCESS_INFORMATION> processes;
  for (const auto& device : devices) {
    QXU_CreateDirectory(device.first);
    QX_Status ignored;
    // A report left from an earlier run would otherwise be read as this one's if the device wrote
    // none. The status is ignored because there may be no such file.
    QXU_FileDelete(ignored, device.first + "DeviceClient.out");
    PROCESS_INFORMATION process = {};
    if (!StartDevice(std::string("\"") + DEVICE_CLIENT_EXE + "\" " + device.second, device.first, process))
      process.hProcess = nullptr;
    processes.push_back(process);
  }
  std::vector<DeviceRun> runs;
  for (size_t i = 0; i < devices.size(); ++i) {
    // Stays -1 when the device did not start or ran out of time; the 9 given to TerminateProcess
    // is not reported.
    int code = -1;
    if (processes[i].hProcess) {
      DWORD exit = 0;
      // Each wait gets the full time-out in turn, so three devices at 600000 ms may take up to
      // 1800000 ms in all.
      if (WaitForSingleObject(processes[i].hProcess, timeoutMs) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(processes[i].hProcess, &exit))
        code = static_cast<int>(exit);
      else
        TerminateProcess(processes[i].hProcess, 9);
      CloseHandle(processes[i].hProcess);
      CloseHandle(processes[i].hThread);
    }
    runs.push_back(ReadReport(devices[i].first, code));
  }
  return runs;
}

DeviceRun RunDevice(const QX_Path& folder, const std::string& arguments, unsigned long timeoutMs) {
  return RunDevicesTogether({{folder, arguments}}, timeoutMs).front();
}
