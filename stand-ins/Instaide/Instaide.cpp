// The Palm desktop install library as the administration program uses it:
// the HotSync users and the queueing of a file for a user's next HotSync.
// The users are the lines of "InstaideUsers.txt" beside the library; a
// queued file is copied to "Install\<user>\" beside it and each call is
// written to "Instaide.log" there (docs/instaide-stand-in.md).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int16_t kUnknownUser = -1;
const int16_t kBufferTooSmall = -2;
const int32_t kNoSuchFile = -2;
const int32_t kCopyFailed = -3;
// A users file is a short list of names; lines past these bounds are not
// names of this file.
const size_t kMaxUsers = 256;
const size_t kMaxNameLength = 255;

// The library's own folder, with a trailing separator.
std::string LibraryFolder() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LibraryFolder), &self);
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The names of the users file in its order, line ends and empty lines
// dropped; read afresh at each call, as HotSync users come and go.
std::vector<std::string> Users() {
  std::vector<std::string> users;
  std::ifstream file(LibraryFolder() + "InstaideUsers.txt", std::ios::binary);
  std::string line;
  while (users.size() < kMaxUsers && std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.size() <= kMaxNameLength) users.push_back(line);
  }
  return users;
}

bool IsUser(const char* name) {
  for (const std::string& user : Users())
    if (user == name) return true;
  return false;
}

// A user's name becomes a folder name: one that could name another folder
// is no user of this library.
bool IsFolderName(const char* name) {
  return name[0] && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && !strpbrk(name, "\\/:*?\"<>|");
}

void Log(const std::string& line) {
  std::ofstream log(LibraryFolder() + "Instaide.log", std::ios::binary | std::ios::app);
  log << line << "\r\n";
}

int32_t Logged(int32_t result, const char* user, const char* file, const char* what) {
  char line[64];
  snprintf(line, sizeof line, " -> %d", static_cast<int>(result));
  Log(std::string("PltInstallFile user='") + user + "' file='" + file + "': " + what + line);
  return result;
}

}  // namespace

// Exported by name through the .def files, which leave PltInstallFile out
// of the test variant.
extern "C" {

int16_t PltGetUserCount() { return static_cast<int16_t>(Users().size()); }

// The user at index into name; *size is the buffer's size on entry and the
// name's size with its terminator on return.
int16_t PltGetUser(uint16_t index, char* name, uint16_t* size) {
  const std::vector<std::string> users = Users();
  if (index >= users.size()) return kUnknownUser;
  const std::string& user = users[index];
  const uint16_t needed = static_cast<uint16_t>(user.size() + 1);
  const uint16_t room = *size;
  *size = needed;
  if (needed > room) return kBufferTooSmall;
  memcpy(name, user.c_str(), needed);
  return 0;
}

// Queues the file for the user's next HotSync: 0 when queued, negative when
// the user is unknown, the file missing or the copy failed.
int32_t PltInstallFile(const char* user, const char* file) {
  if (!IsUser(user) || !IsFolderName(user)) return Logged(kUnknownUser, user, file, "unknown user");
  const DWORD attributes = GetFileAttributesA(file);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Logged(kNoSuchFile, user, file, "no such file");
  const std::string name = std::string(file).substr(std::string(file).find_last_of("\\/:") + 1);
  const std::string queue = LibraryFolder() + "Install\\";
  CreateDirectoryA(queue.c_str(), nullptr);
  CreateDirectoryA((queue + user).c_str(), nullptr);
  if (!CopyFileA(file, (queue + user + "\\" + name).c_str(), FALSE))
    return Logged(kCopyFailed, user, file, "copy failed");
  return Logged(0, user, file, ("queued as Install\\" + std::string(user) + "\\" + name).c_str());
}

}  // extern "C"
