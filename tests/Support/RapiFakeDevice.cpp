#include "RapiFakeDevice.h"

#include "QX_File.h"
#include "QX_Status.h"

#include <fstream>

namespace {

RapiFakeDevice* gDevice = nullptr;
std::wstring gFolder;

struct Value {
  DWORD type;
  std::wstring text;
};
// A value opened through key "A\B" under the name "C" is stored as "A\B\C", whichever root key the
// caller named: OpenKey ignores the root.
std::map<std::wstring, Value> gRegistry;  // "key\name"
// Keys are handed out as the address of their name.
std::map<HKEY, std::wstring> gOpenKeys;

// Plain joining: a device path has to begin with its backslash to land below the folder, so "C:\t"
// and "\a.txt" give "C:\t\a.txt".
std::wstring LocalW(const wchar_t* device_path) { return gFolder + device_path; }

HRESULT InitEx(QX_RapiInit* init) {
  init->heRapiInit = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // connected at once
  init->hrRapiInit = S_OK;
  return S_OK;
}

HRESULT Uninit() { return S_OK; }

HANDLE FindFirst(const wchar_t* path, WIN32_FIND_DATAW* data) {
  HANDLE find = FindFirstFileW(LocalW(path).c_str(), data);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  // The search is already closed, so 1 only says that something was found; it is no handle to
  // search on with.
  return find == INVALID_HANDLE_VALUE ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(1);
}

BOOL CreateDir(const wchar_t* path, SECURITY_ATTRIBUTES*) { return CreateDirectoryW(LocalW(path).c_str(), nullptr); }

HANDLE Create(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES*, DWORD disposition,
              DWORD attributes, HANDLE) {
  gDevice->lastAccess = access;
  gDevice->lastDisposition = disposition;
  gDevice->lastShareMode = share;
  gDevice->lastAttributes = attributes;
  return CreateFileW(LocalW(path).c_str(), access, share, nullptr, disposition, attributes, nullptr);
}

BOOL Read(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED*) {
  return ReadFile(file, buffer, size, read, nullptr);
}

BOOL Write(HANDLE file, const void* data, DWORD length, DWORD* written, OVERLAPPED*) {
  return WriteFile(file, data, length, written, nullptr);
}

BOOL Close(HANDLE handle) { return CloseHandle(handle); }

DWORD LastError() { return GetLastError(); }

BOOL Delete(const wchar_t* path) {
  // Refused before the disk is touched, so the file stays. Being listed is enough: the bool stored
  // with the path is not looked at.
  if (gDevice->undeletable.count(path)) return FALSE;
  return DeleteFileW(LocalW(path).c_str());
}

DWORD Size(HANDLE file, DWORD* high) { return GetFileSize(file, high); }

LONG OpenKey(HKEY, const wchar_t* key_path, DWORD, REGSAM, HKEY* key) {
  static std::map<std::wstring, int> handles;
  // A map's nodes do not move, so the slot's address stays a valid and distinct key while further
  // paths are added, and opening the same path again gives the same key.
  int& slot = handles[key_path];
  *key = reinterpret_cast<HKEY>(&slot);
  gOpenKeys[*key] = key_path;
  return ERROR_SUCCESS;
}

LONG Query(HKEY key, const wchar_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  auto found = gRegistry.find(gOpenKeys[key] + L"\\" + name);
  if (found == gRegistry.end()) return ERROR_FILE_NOT_FOUND;
  // The size counts bytes with the terminating null: "abc" takes (3 + 1) * 2 = 8. A buffer of 7
  // gets ERROR_MORE_DATA and is left untouched.
  DWORD bytes = static_cast<DWORD>((found->second.text.size() + 1) * sizeof(wchar_t));
  if (bytes > *size) return ERROR_MORE_DATA;
  *type = found->second.type;
  memcpy(data, found->second.text.c_str(), bytes);
  *size = bytes;
  return ERROR_SUCCESS;
}

LONG Set(HKEY key, const wchar_t* name, DWORD, DWORD type, const BYTE* data, DWORD) {
  gRegistry[gOpenKeys[key] + L"\\" + name] = {type, reinterpret_cast<const wchar_t*>(data)};
  return ERROR_SUCCESS;
}

LONG CloseKey(HKEY) { return ERROR_SUCCESS; }

BOOL Shortcut(const wchar_t* shortcut_path, const wchar_t* target) {
  std::ofstream file(LocalW(shortcut_path).c_str(), std::ios::binary);
  std::wstring text = target;
  // Narrowed character by character, so a test can compare the file's content with a plain string.
  file << std::string(text.begin(), text.end());
  return file.good();
}

}  // namespace

RapiFakeDevice::RapiFakeDevice(const std::string& folder)
    : mTable{InitEx, Uninit, FindFirst, CreateDir, Create, Read, Write, Close, LastError, Delete, Size,
             OpenKey, Query, Set, CloseKey, Shortcut} {
  gDevice = this;
  gFolder = std::wstring(folder.begin(), folder.end());
  gRegistry.clear();
  QX_Status status;
  // Files left by an earlier device in the same folder go first; CreateDirectoryW then makes just
  // the last level, so the parent folder must exist.
  QXU_RemoveTree(status, QX_Path(folder.c_str()));
  CreateDirectoryW(gFolder.c_str(), nullptr);
  QXU_SetRapiFunctions(&mTable);
}

RapiFakeDevice::~RapiFakeDevice() {
  // Create and Delete go through gDevice, so the table is replaced before the pointer is cleared.
  QXU_SetRapiFunctions(nullptr);
  gDevice = nullptr;
}

std::string RapiFakeDevice::Local(const std::string& device_path) const {
  return std::string(gFolder.begin(), gFolder.end()) + device_path;
}

void RapiFakeDevice::SetRegistryValue(const std::wstring& key, const std::wstring& name, DWORD type,
                                      const std::wstring& text) {
  gRegistry[key + L"\\" + name] = {type, text};
}
