// Wide (16-bit) twin of QX_String, for interfaces that want wide text.
#pragma once
#include "QX_FormatArgs.h"
#include "QX_String.h"
#include "QX_StringBase.h"

class QX_StringU : public QX_StringBase<wchar_t, QX_StringU> {
 public:
  QX_StringU() {}
  QX_StringU(const QX_StringU& other) : QX_StringBase(other) {}
  QX_StringU(QX_StringU&& other) noexcept : QX_StringBase(static_cast<QX_StringBase&&>(other)) {}
  QX_StringU(wchar_t ch);
  QX_StringU(const wchar_t* text);
  QX_StringU(const wchar_t* text, int count);
  // Each byte becomes the character with the same code (0 to 255).
  explicit QX_StringU(const QX_String& text);
  explicit QX_StringU(const char* text);

  using QX_StringBase::operator=;
  QX_StringU& operator=(const QX_StringU& other) { return QX_StringBase::operator=(other); }
  QX_StringU& operator=(QX_StringU&& other) noexcept {
    return QX_StringBase::operator=(static_cast<QX_StringBase&&>(other));
  }
  QX_StringU& operator=(const char* text);

  // A start equal to the length is allowed and finds nothing.
  bool Find(wchar_t ch, int start_index, int* found_index = nullptr) const;
  bool Find(const wchar_t* text, int start_index = 0, int* found_index = nullptr) const;
  bool Find(wchar_t ch, int* found_index = nullptr) const { return Find(ch, 0, found_index); }

  template <class... A>
  void Format(const wchar_t* format, A... args) {
    QX_CHECK_FORMAT_ARGS(A);
    FormatRaw(format, args...);
  }
  void FormatRaw(const wchar_t* format, ...);
};

QX_StringU operator+(wchar_t ch, const QX_StringU& s);
QX_StringU operator+(const wchar_t* text, const QX_StringU& s);
