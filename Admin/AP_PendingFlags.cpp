/*
 * Reads the flag text by position and writes it back in full length, so "1" becomes "10".
 */
#include "AP_PendingFlags.h"

AP_PendingFlags AP_PendingFlags::FromString(const QX_String& text) {
  AP_PendingFlags flags;
  for (int kind = 0; kind < kKindCount && kind < text.Length(); ++kind) flags.mSet[kind] = text.c_str()[kind] == '1';
  return flags;
}

QX_String AP_PendingFlags::ToString() const {
  QX_String text;
  for (bool set : mSet) text += set ? '1' : '0';
  return text;
}
