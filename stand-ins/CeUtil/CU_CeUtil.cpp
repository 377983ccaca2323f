// The four profile calls of the ActiveSync utility library that list the
// device partnerships of this computer. The partnerships are the lines of
// "CeUtilProfiles.txt" beside the library, read at each enumeration:
//   <profile id, hexadecimal> <display name>
// A profile without a display name has no "DisplayName" value, so reading
// it fails, as it does for a partnership whose settings are damaged. Ids are
// kept as written, ffffffff included (the library's "no profile" id).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

typedef HKEY HCESVC;

namespace {

const HRESULT kFailed = E_FAIL;
HMODULE sModule = nullptr;

struct Profile {
  DWORD id;
  std::string displayName;
};

std::string ProfilesFile() {
  char path[MAX_PATH] = "";
  DWORD length = GetModuleFileNameA(sModule, path, sizeof path);
  if (length == 0 || length >= sizeof path) return std::string();
  char* slash = strrchr(path, '\\');
  if (slash) slash[1] = '\0';
  return std::string(path) + "CeUtilProfiles.txt";
}

std::vector<Profile> ReadProfiles() {
  std::vector<Profile> profiles;
  FILE* file = fopen(ProfilesFile().c_str(), "r");
  if (!file) return profiles;
  char line[512];
  while (fgets(line, sizeof line, file)) {
    line[strcspn(line, "\r\n")] = '\0';
    char* end = nullptr;
    const unsigned long id = strtoul(line, &end, 16);
    if (end == line) continue;
    while (*end == ' ') ++end;
    profiles.push_back({static_cast<DWORD>(id), end});
  }
  fclose(file);
  return profiles;
}

// The profiles of the current enumeration; the enumeration handle points at it.
std::vector<Profile> sProfiles;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) sModule = instance;
  return TRUE;
}

extern "C" HRESULT WINAPI CeSvcEnumProfiles(HCESVC* enumeration, DWORD index, DWORD* profileId) {
  if (!enumeration || !profileId) return E_INVALIDARG;
  if (!*enumeration) {
    sProfiles = ReadProfiles();
    *enumeration = reinterpret_cast<HCESVC>(&sProfiles);
  }
  if (index >= sProfiles.size()) return kFailed;
  *profileId = sProfiles[index].id;
  return S_OK;
}

extern "C" HRESULT WINAPI CeSvcOpenEx(HCESVC enumeration, LPCSTR path, BOOL, HCESVC* profile) {
  if (!enumeration || !path || !profile) return E_INVALIDARG;
  char* end = nullptr;
  const unsigned long id = strtoul(path, &end, 16);
  if (end == path || *end != '\0') return kFailed;
  for (const Profile& candidate : sProfiles) {
    if (candidate.id != id) continue;
    *profile = reinterpret_cast<HCESVC>(new Profile(candidate));
    return S_OK;
  }
  return kFailed;
}

extern "C" HRESULT WINAPI CeSvcGetString(HCESVC profile, LPCSTR name, LPSTR value, DWORD size) {
  if (!profile || !name || !value || size == 0) return E_INVALIDARG;
  const Profile* opened = reinterpret_cast<const Profile*>(profile);
  if (strcmp(name, "DisplayName") != 0 || opened->displayName.empty()) return kFailed;
  if (opened->displayName.size() >= size) return kFailed;
  memcpy(value, opened->displayName.c_str(), opened->displayName.size() + 1);
  return S_OK;
}

extern "C" HRESULT WINAPI CeSvcClose(HCESVC profile) {
  delete reinterpret_cast<Profile*>(profile);
  return S_OK;
}
