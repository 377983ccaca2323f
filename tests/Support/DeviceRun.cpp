#include "DeviceRun.h"

#include "QX_File.h"
#include "StartProcess.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace {

std::string Field(const std::string& answer, int index) {
  std::stringstream in(answer);
  std::string field;
  for (int i = 0; i <= index; ++i) std::getline(in, field, '|');
  return field;
}

DeviceRun ReadReport(const QX_Path& folder, int exitCode) {
  DeviceRun run;
  run.exitCode = exitCode;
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
    QXU_FileDelete(ignored, device.first + "DeviceClient.out");
    std::string command = std::string("\"") + DEVICE_CLIENT_EXE + "\" " + device.second;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!StartProcess(command, device.first.c_str(), startup, process))
      process.hProcess = nullptr;
    processes.push_back(process);
  }
  std::vector<DeviceRun> runs;
  for (size_t i = 0; i < devices.size(); ++i) {
    int code = -1;
    if (processes[i].hProcess) {
      DWORD exit = 0;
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
