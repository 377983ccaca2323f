#include "QS_Utf16.h"

#include <oleauto.h>

namespace {

// One unit for each byte that starts a character, two for a character
// beyond the 16-bit range (a four-byte sequence).
UINT Utf16Units(std::string_view text) {
  UINT units = 0;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

BSTR QS_Utf16::FromUtf8(std::string_view text) {
  const int length = static_cast<int>(text.size());
  const UINT counted = Utf16Units(text);
  if (counted > 0) {
    BSTR wide = SysAllocStringLen(nullptr, counted);
    if (!wide) return nullptr;
    if (MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide, static_cast<int>(counted)) ==
        static_cast<int>(counted)) {
      return wide;
    }
    // Not UTF-8 throughout: the system's own count decides.
    SysFreeString(wide);
  }
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (wide) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide, size);
  return wide;
}
