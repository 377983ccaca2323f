#include "QX_MsgArgs.h"

#include <cstring>

namespace {

enum class Reads { Nothing, Text, Number, LongNumber };

// What a format of exactly one conversion reads: flags, width, precision, an
// optional 'h' or 'l' and the conversion. Anything else (a '*', a second
// conversion, "%n", "%I64d") reads Nothing and is never handed to printf.
Reads WhatFormatReads(const char* format) {
  const char* p = format;
  if (!p || *p++ != '%') return Reads::Nothing;
  while (*p && strchr("-+ #0", *p)) ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p;
  }
  char size = 0;
  if (*p == 'h' || *p == 'l') size = *p++;
  const char conversion = *p++;
  if (*p != 0 || conversion == 0) return Reads::Nothing;
  if (conversion == 's' && size == 0) return Reads::Text;
  if (strchr("diouxXc", conversion)) return size == 'l' ? Reads::LongNumber : Reads::Number;
  return Reads::Nothing;
}

}  // namespace

void QX_MsgArgs::Add(const char* name, const char* text) {
  Entry entry{QX_String(name), true, 0, QX_String(text)};
  mEntries.Add(entry);
}

void QX_MsgArgs::AddNumber(const char* name, int32_t value) {
  Entry entry{QX_String(name), false, value, QX_String()};
  mEntries.Add(entry);
}

bool QX_MsgArgs::Text(QX_String& out, const char* name, const char* format) const {
  for (int32_t i = 0; i < mEntries.Count(); ++i) {
    const Entry& entry = mEntries.GetAt(i);
    if (entry.name != name) continue;
    const Reads reads = WhatFormatReads(format);
    if (entry.isText)
      out = reads == Reads::Text ? QXU_Format(format, entry.text.c_str()) : entry.text;
    else if (reads == Reads::Number)
      out = QXU_Format(format, static_cast<int>(entry.number));
    else if (reads == Reads::LongNumber)
      out = QXU_Format(format, static_cast<long>(entry.number));
    else
      out = QXU_Format("%ld", static_cast<long>(entry.number));
    return true;
  }
  return false;
}
