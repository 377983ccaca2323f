// The entry points of the docked device's remote API, as one table. This
// program loads no device library: the table it runs with answers 0 to
// every call without reaching a device, and QX_Rapi, QX_RapiFile and the
// device installation are written to cope with exactly that. Another table
// (a device simulated in a folder, for tests) can take its place.
#pragma once
#include <windows.h>

#include "QX_String.h"

#include <cstdint>
#include <string>

// The init record of the remote API.
struct QX_RapiInit {
  DWORD cbSize;
  HANDLE heRapiInit;  // signalled once the connection is made
  HRESULT hrRapiInit;  // negative on failure
};

struct QX_RapiFunctions {
  HRESULT (*CeRapiInitEx)(QX_RapiInit* init);
  HRESULT (*CeRapiUninit)();
  HANDLE (*CeFindFirstFile)(const wchar_t* path, WIN32_FIND_DATAW* data);
  BOOL (*CeCreateDirectory)(const wchar_t* path, SECURITY_ATTRIBUTES* security);
  HANDLE (*CeCreateFile)(const wchar_t* path, DWORD access, DWORD share_mode, SECURITY_ATTRIBUTES* security,
                         DWORD creation_disposition, DWORD attributes, HANDLE template_file);
  BOOL (*CeReadFile)(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped);
  BOOL (*CeWriteFile)(HANDLE file, const void* data, DWORD length, DWORD* written, OVERLAPPED* overlapped);
  BOOL (*CeCloseHandle)(HANDLE handle);
  DWORD (*CeGetLastError)();
  BOOL (*CeDeleteFile)(const wchar_t* path);
  DWORD (*CeGetFileSize)(HANDLE file, DWORD* size_high);
  LONG (*CeRegOpenKeyEx)(HKEY root, const wchar_t* key_path, DWORD options, REGSAM access, HKEY* key);
  LONG (*CeRegQueryValueEx)(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
  LONG (*CeRegSetValueEx)(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
  LONG (*CeRegCloseKey)(HKEY key);
  BOOL (*CeSHCreateShortcut)(const wchar_t* shortcut_path, const wchar_t* target);
};

// The program's own table: every entry answers 0.
const QX_RapiFunctions& QXU_RapiZeroFunctions();
// The table in use; the zero table until another is set.
const QX_RapiFunctions& QXU_RapiFunctions();
// null puts the zero table back. The table must outlive its use.
void QXU_SetRapiFunctions(const QX_RapiFunctions* functions);

// Device paths and names go to the entry points widened byte by byte; wide
// answers come back as the low byte of each character.
std::wstring QXU_RapiWiden(const char* text);
QX_String QXU_RapiNarrow(const wchar_t* text);
