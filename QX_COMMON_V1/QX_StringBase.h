// What the narrow and the wide string share: representation handling,
// assignment, comparison, concatenation, substrings, searches and in-place
// changes, written once over the character type C. S is the string class.
#pragma once
#include "QX_StringRep.h"

#include <cstdarg>

template <class C, class S>
class QX_StringBase {
 public:
  typedef QX_StringRep<C> Rep;

  QX_StringBase() : mText(Rep::sEmpty.empty) { Rep::AddRef(&Rep::sEmpty.header); }
  QX_StringBase(const QX_StringBase& other) : mText(other.mText) { Rep::AddRef(Ref()); }
  QX_StringBase(QX_StringBase&& other) noexcept : mText(other.mText) {
    other.mText = Rep::sEmpty.empty;
    Rep::AddRef(&Rep::sEmpty.header);
  }
  ~QX_StringBase() { Rep::ReleaseRef(Ref()); }

  const C* Data() const { return mText; }
  int Length() const { return Ref()->mTextLen; }
  bool IsEmpty() const { return Ref()->mTextLen == 0; }

  S& operator=(const C* text);
  S& operator=(const QX_StringBase& other);
  S& operator=(QX_StringBase&& other) noexcept;
  S& operator=(C ch);
  // At most count characters of text (fewer when it ends earlier).
  void Assign(const C* text, int count);

  bool operator==(const C* text) const;
  bool operator==(const QX_StringBase& other) const;
  bool operator==(C ch) const;
  bool operator!=(const C* text) const { return !(*this == text); }
  bool operator!=(const QX_StringBase& other) const { return !(*this == other); }
  bool operator!=(C ch) const { return !(*this == ch); }

  S operator+(const C* text) const;
  S operator+(const QX_StringBase& other) const;
  S operator+(C ch) const;
  S& operator+=(const QX_StringBase& other);

  S Left(int chars) const;
  S Mid(int idx_start, int chars) const;
  S Mid(int idx_start) const;
  S Right(int chars) const;

  void CopyBeforeWrite();
  void Fill(C ch, int count);
  void PadLeft(C ch, int count);
  void PadRight(C ch, int count);
  void Replace(C a, C b);
  void MakeLower();
  void MakeUpper();
  void TrimLeft();
  void TrimRight();
  void Trim() {
    TrimRight();
    TrimLeft();
  }
  void Empty();

  // printf-style formatting of any length into this string.
  void FormatV(const C* format, va_list args);

 protected:
  QX_StringRepHeader* Ref() const { return Rep::Of(mText); }
  S& Self() { return static_cast<S&>(*this); }
  // Makes this string hold n characters in a representation of its own
  // (reusing the current one when unshared and large enough); the caller
  // writes the characters.
  C* PrepareWrite(int n);
  void SetLength(int n);
  void TakeEmpty();
  static S Concat(const C* a, int na, const C* b, int nb);
  // Search helpers shared by both kinds; start is checked by the caller.
  bool FindAt(C ch, int start, int* found_index) const;
  bool FindAt(const C* text, int start, int* found_index) const;

  C* mText;
};
