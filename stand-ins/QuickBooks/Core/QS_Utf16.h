// A UTF-8 text as the wide string (BSTR) QuickBooks hands over. An answer of
// many megabytes is converted in one pass straight into a string of its
// exact length: its UTF-16 units are counted from its bytes first, which
// for UTF-8 is what the system's conversion makes of it. Bytes that are not
// UTF-8 come out as the system's conversion makes them, as before.
#pragma once
#include <windows.h>
#include <wtypes.h>

#include <string_view>

class QS_Utf16 {
 public:
  // Null when there is no memory for it.
  static BSTR FromUtf8(std::string_view text);
};
