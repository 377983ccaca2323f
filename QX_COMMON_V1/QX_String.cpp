/*
 * Adds the char-only parts to the shared string base: conversion from wide text, ordering,
 * searching and formatting. The constructors hand over to the assignments or to Assign. The index
 * searches first check that the start names an existing character; an empty string or a start out
 * of range answers false before found_index is touched, and only a search that really runs stores
 * an index or -1.
 */
#include "QX_String.h"

#include "QX_ValueOrder.h"

#include "QX_Assert.h"

#include <cstring>
#include <strings.h>

QX_String::QX_String(char ch) { *this = ch; }
QX_String::QX_String(const char* text) { *this = text; }
QX_String::QX_String(const char* text, int count) { Assign(text, count); }
QX_String::QX_String(const wchar_t* text) { *this = text; }

QX_String& QX_String::operator=(const wchar_t* text) {
  // Null and empty text both leave n at 0.
  int n = 0;
  while (text && text[n]) ++n;
  if (n == 0) {
    TakeEmpty();
    return *this;
  }
  char* out = PrepareWrite(n);
  // Keeps the low byte without any code page conversion: U+00E9 becomes 0xE9, but U+0141 becomes
  // 0x41, the letter A.
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  SetLength(n);
  return *this;
}

int QX_String::CompareNoCase(const char* text) const { return QX_CompareTextsNoCase(mText, text); }

// strcmp orders by byte value, so case counts: "Z" <= "a" holds.
bool QX_String::operator<=(const QX_String& other) const { return strcmp(mText, other.mText) <= 0; }
bool QX_String::operator>=(const QX_String& other) const { return strcmp(mText, other.mText) >= 0; }


// The joined text is complete before it is assigned, so text may point into this very string.
QX_String& QX_String::operator+=(const char* text) { return *this = *this + text; }
QX_String& QX_String::operator+=(char ch) { return *this = *this + ch; }

// The guard shared by both Find overloads; the type of needle selects the FindAt overload of the
// base.
template <class N>
bool QX_String::FindFrom(N needle, int start_index, int* found_index) const {
  QX_StringRepHeader* ref = Ref();
  if (ref->mTextLen == 0) return false;
  QX_ASSERT(start_index >=0 && start_index < ref->mTextLen);
  if (start_index < 0 || start_index >= ref->mTextLen) return false;
  bool found = FindAt(needle, start_index, found_index);
  QX_ASSERT(!found_index || *found_index <= ref->mTextLen);
  return found;
}

bool QX_String::Find(char ch, int start_index, int* found_index) const { return FindFrom(ch, start_index, found_index); }

bool QX_String::Find(const char* text, int start_index, int* found_index) const {
  return FindFrom(text, start_index, found_index);
}

bool QX_String::FindNoCase(const char* text, int start_index, int* found_index) const {
  // Lowering changes characters one for one, so an index found in the copy also fits the original.
  // The copies separate from the shared text when they are lowered, which leaves this string as it
  // was.
  QX_String self(*this), other(text);
  self.MakeLower();
  other.MakeLower();
  return self.Find(other.c_str(), start_index, found_index);
}

bool QX_String::ReverseFind(char ch, int start_index, int* found_index) const {
  QX_StringRepHeader* ref = Ref();
  if (ref->mTextLen == 0) return false;
  QX_ASSERT(start_index >=0 && start_index < ref->mTextLen);
  if (start_index < 0 || start_index >= ref->mTextLen) return false;
  for (int i = start_index; i >= 0; --i) {
    if (mText[i] == ch) {
      if (found_index) *found_index = i;
      return true;
    }
  }
  if (found_index) *found_index = -1;
  return false;
}

// For an empty string the start is -1, but ReverseFind returns before it checks the start.
bool QX_String::FindLast(char ch, int* found_index) const { return ReverseFind(ch, Length() - 1, found_index); }

bool QX_String::ReverseFindNoCase(const char* text, int start_index, int* found_index) const {
  QX_StringRepHeader* ref = Ref();
  if (ref->mTextLen == 0) return false;
  QX_ASSERT(start_index >=0 && start_index < ref->mTextLen);
  if (start_index < 0 || start_index >= ref->mTextLen) return false;
  int n = text ? static_cast<int>(strlen(text)) : 0;
  // A match has to end at or before start_index: with start 5 and a needle of 3 the first try is
  // at 3, covering 3 to 5. A needle too long to fit makes i negative, and the loop does not run.
  for (int i = start_index - n + 1; i >= 0; --i) {
    // A null or empty needle has n 0 and matches nowhere.
    if (n > 0 && i + n <= ref->mTextLen && strncasecmp(mText + i, text, n) == 0) {
      if (found_index) *found_index = i;
      return true;
    }
  }
  if (found_index) *found_index = -1;
  return false;
}

bool QX_String::FindLastNoCase(const char* text, int* found_index) const {
  return ReverseFindNoCase(text, Length() - 1, found_index);
}

void QX_String::FormatRaw(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

QX_String operator+(char ch, const QX_String& s) { return QX_String(ch) + s; }
QX_String operator+(const char* text, const QX_String& s) { return QX_String(text) + s; }

QX_String QXU_FormatRaw(const char* format, ...) {
  QX_String out;
  va_list args;
  va_start(args, format);
  // Variadic arguments cannot be passed on as they are, so they travel as a va_list.
  out.FormatV(format, args);
  va_end(args);
  return out;
}
