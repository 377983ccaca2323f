/*
 * Holds the table of entry points that device calls go through, and the text conversions around
 * them. A single atomic pointer selects the table: it starts at the built-in one and can be
 * exchanged at run time. A caller that keeps the returned reference goes on using that table until
 * it asks again.
 */
#include "QX_RapiFunctions.h"

#include <atomic>

namespace {

// Each entry of the zero table: whatever it is asked, 0.
template <class R, class... A>
R Zero(A...) {
  // Gives a null handle or a zero number and touches no output argument, so callers keep the
  // values they initialised.
  return R();
}

// The entries are matched to the struct's members by position, so a new member needs its entry at
// the same place.
const QX_RapiFunctions kZeroFunctions = {
    Zero<HRESULT, QX_RapiInit*>,
    Zero<HRESULT>,
    Zero<HANDLE, const wchar_t*, WIN32_FIND_DATAW*>,
    Zero<BOOL, const wchar_t*, SECURITY_ATTRIBUTES*>,
    Zero<HANDLE, const wchar_t*, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE>,
    Zero<BOOL, HANDLE, void*, DWORD, DWORD*, OVERLAPPED*>,
    Zero<BOOL, HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*>,
    Zero<BOOL, HANDLE>,
    Zero<DWORD>,
    Zero<BOOL, const wchar_t*>,
    Zero<DWORD, HANDLE, DWORD*>,
    Zero<LONG, HKEY, const wchar_t*, DWORD, REGSAM, HKEY*>,
    Zero<LONG, HKEY, const wchar_t*, DWORD*, DWORD*, BYTE*, DWORD*>,
    Zero<LONG, HKEY, const wchar_t*, DWORD, DWORD, const BYTE*, DWORD>,
    Zero<LONG, HKEY>,
    Zero<BOOL, const wchar_t*, const wchar_t*>,
};

std::atomic<const QX_RapiFunctions*> gFunctions{&kZeroFunctions};

}  // namespace

const QX_RapiFunctions& QXU_RapiZeroFunctions() { return kZeroFunctions; }

const QX_RapiFunctions& QXU_RapiFunctions() { return *gFunctions.load(); }

void QXU_SetRapiFunctions(const QX_RapiFunctions* functions) {
  gFunctions = functions ? functions : &kZeroFunctions;
}

std::wstring QXU_RapiWiden(const char* text) {
  std::wstring wide;
  // Without the unsigned step a signed char 0xE9 would become 0xFFE9 instead of 0x00E9. A null
  // text gives an empty one.
  for (const char* p = text; p && *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return wide;
}

QX_String QXU_RapiNarrow(const wchar_t* text) {
  std::string narrow;
  for (const wchar_t* p = text; p && *p; ++p) narrow += static_cast<char>(*p & 0xFF);
  return QX_String(narrow.c_str());
}
