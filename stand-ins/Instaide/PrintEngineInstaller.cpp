// A PrintBoy print-engine installer: it installs nothing, it only appends
// its own name (its file name without ".exe") as a line to
// "PrintEngineInstalls.txt" beside it, so that a test or a demo sees which
// installer was started.
#include <windows.h>

#include <fstream>
#include <string>

int main() {
  char path[MAX_PATH] = "";
  const std::string self(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  const size_t slash = self.find_last_of('\\');
  std::string name = self.substr(slash + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  std::ofstream marker(self.substr(0, slash + 1) + "PrintEngineInstalls.txt", std::ios::binary | std::ios::app);
  marker << name << "\r\n";
  return marker.good() ? 0 : 1;
}
