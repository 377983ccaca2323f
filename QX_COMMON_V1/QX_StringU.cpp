/*
 * Builds wide strings from wide or narrow text, and adds argument checks and formatting on top of
 * the base class, which does the storage work. The constructors start from the shared empty
 * representation and then assign. Narrow text is measured first, since PrepareWrite needs the
 * length before the characters go in.
 */
#include "QX_StringU.h"

#include "QX_Assert.h"

QX_StringU::QX_StringU(wchar_t ch) { *this = ch; }
QX_StringU::QX_StringU(const wchar_t* text) { *this = text; }
QX_StringU::QX_StringU(const wchar_t* text, int count) { Assign(text, count); }
QX_StringU::QX_StringU(const QX_String& text) { *this = text.c_str(); }
QX_StringU::QX_StringU(const char* text) { *this = text; }

QX_StringU& QX_StringU::operator=(const char* text) {
  int n = 0;
  while (text && text[n]) ++n;
  if (n == 0) {
    TakeEmpty();
    return *this;
  }
  wchar_t* out = PrepareWrite(n);
  // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would be sign-extended to
  // 0xFFE9.
  for (int i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  SetLength(n);
  return *this;
}

bool QX_StringU::Find(wchar_t ch, int start_index, int* found_index) const {
  QX_StringRepHeader* ref = Ref();
  if (ref->mTextLen == 0) return false;
  QX_ASSERT(start_index >=0 && start_index <= ref->mTextLen);
  // found_index stays untouched on this path.
  if (start_index < 0 || start_index > ref->mTextLen) return false;
  // A NUL is never searched for; found_index gets -1.
  if (ch == 0) {
    if (found_index) *found_index = -1;
    return false;
  }
  return FindAt(ch, start_index, found_index);
}

bool QX_StringU::Find(const wchar_t* text, int start_index, int* found_index) const {
  QX_StringRepHeader* ref = Ref();
  if (ref->mTextLen == 0) return false;
  QX_ASSERT(start_index >=0 && start_index <= ref->mTextLen);
  if (start_index < 0 || start_index > ref->mTextLen) return false;
  return FindAt(text, start_index, found_index);
}

void QX_StringU::FormatRaw(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

QX_StringU operator+(wchar_t ch, const QX_StringU& s) { return QX_StringU(ch) + s; }
QX_StringU operator+(const wchar_t* text, const QX_StringU& s) { return QX_StringU(text) + s; }
