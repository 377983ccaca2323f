#include "StartProcess.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool StartProcess(std::string command, const char* folder, STARTUPINFOA& startup, PROCESS_INFORMATION& process,
                  BOOL inheritHandles, DWORD flags) {
  for (int attempt = 1;; ++attempt) {
    // CreateProcessA may write into the command line, so each start gets a
    // fresh copy.
    std::string line = command;
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, inheritHandles, flags, nullptr, folder, &startup,
                       &process))
      return true;
    const DWORD error = GetLastError();
    if (attempt == 2) {
      std::fprintf(stderr, "StartProcess: Wine did not start %s (error %lu)\n", command.c_str(), error);
      SetLastError(error);
      return false;
    }
    const std::string note = "StartProcess: Wine did not start " + command + " (error " + std::to_string(error) +
                             "); starting it once more";
    std::fprintf(stderr, "%s\n", note.c_str());
    if (const char* log = std::getenv("MELVAR_LAUNCH_LOG")) {
      // The run's scripts name it by its Linux path: Wine's drive Z: is /.
      const std::string path = log[0] == '/' ? std::string("Z:") + log : std::string(log);
      if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", note.c_str());
        std::fclose(file);
      }
    }
  }
}
