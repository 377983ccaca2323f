// Narrow, reference-counted, copy-on-write text: one pointer to the
// characters of a shared representation.
#pragma once
#include "QX_FormatArgs.h"
#include "QX_StringBase.h"

// Gives narrow text its full interface on top of the reference-counted base, to which the class
// passes itself as a template argument so that inherited operations return QX_String. Assigning
// one string to another shares the characters until one side writes. The formatting templates put
// their argument types through QX_CHECK_FORMAT_ARGS before the variadic functions receive the
// values.
class QX_String : public QX_StringBase<char, QX_String> {
 public:
  QX_String() {}
  QX_String(const QX_String& other) : QX_StringBase(other) {}
  // A named rvalue reference is an lvalue, so without the cast the base would be copied, not
  // moved.
  QX_String(QX_String&& other) noexcept : QX_StringBase(static_cast<QX_StringBase&&>(other)) {}
  QX_String(char ch);
  QX_String(const char* text);
  // Takes at most count characters and stops earlier at a NUL, so a fixed-size array filled to its
  // last place needs no terminator.
  QX_String(const char* text, int count);
  // The low byte of each wide character.
  explicit QX_String(const wchar_t* text);

  using QX_StringBase::operator=;
  // The using-declaration does not replace the class's own copy and move assignment, so both are
  // spelled out and hand over to the base.
  QX_String& operator=(const QX_String& other) { return QX_StringBase::operator=(other); }
  QX_String& operator=(QX_String&& other) noexcept { return QX_StringBase::operator=(static_cast<QX_StringBase&&>(other)); }
  QX_String& operator=(const wchar_t* text);

  // The pointer may go stale as soon as this string is changed or destroyed.
  const char* c_str() const { return mText; }

  bool operator<=(const QX_String& other) const;
  bool operator>=(const QX_String& other) const;
  int CompareNoCase(const QX_String& other) const { return CompareNoCase(other.c_str()); }
  int CompareNoCase(const char* text) const;

  using QX_StringBase::operator+=;
  QX_String& operator+=(const char* text);
  QX_String& operator+=(char ch);

  // Searches answer true when found and then store the index (else -1) in
  // found_index when one is given.
  bool Find(char ch, int start_index, int* found_index = nullptr) const;
  bool Find(const char* text, int start_index = 0, int* found_index = nullptr) const;
  // Serves calls such as Find(ch, &index), which give no start.
  bool Find(char ch, int* found_index = nullptr) const { return Find(ch, 0, found_index); }
  bool FindNoCase(const char* text, int start_index = 0, int* found_index = nullptr) const;
  bool ReverseFind(char ch, int start_index, int* found_index = nullptr) const;
  bool FindLast(char ch, int* found_index = nullptr) const;
  // start_index is the last position the match may cover, not the last at which it may begin.
  bool ReverseFindNoCase(const char* text, int start_index, int* found_index = nullptr) const;
  bool FindLastNoCase(const char* text, int* found_index = nullptr) const;

  // The new text is built in a separate buffer before the old one is replaced, so an argument may
  // be this string's own c_str().
  template <class... A>
  void Format(const char* format, A... args) {
    QX_CHECK_FORMAT_ARGS(A);
    FormatRaw(format, args...);
  }
  void FormatRaw(const char* format, ...);

 private:
  template <class N>
  bool FindFrom(N needle, int start_index, int* found_index) const;
};

QX_String operator+(char ch, const QX_String& s);
QX_String operator+(const char* text, const QX_String& s);

// printf-style formatting of any length into a new string.
QX_String QXU_FormatRaw(const char* format, ...);
// Arguments are taken by value, so arrays and literals decay to pointers before the variadic call.
template <class... A>
QX_String QXU_Format(const char* format, A... args) {
  QX_CHECK_FORMAT_ARGS(A);
  return QXU_FormatRaw(format, args...);
}
// Goes through the same steps as QXU_Format.
template <class... A>
QX_String QXU_FormatText(const char* format, A... args) {
  QX_CHECK_FORMAT_ARGS(A);
  return QXU_FormatRaw(format, args...);
}

