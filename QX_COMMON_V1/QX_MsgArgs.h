// The named arguments of a catalogued message. Each keeps its kind (number or
// text), so a placeholder's printf conversion is only ever applied to a value
// of the kind it reads: a text is never read as a number, nor a number as a
// text pointer.
#pragma once
#include "QX_ArrayT.h"
#include "QX_String.h"

#include <cstdint>
#include <type_traits>

class QX_MsgArgs {
 public:
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  void Add(const char* name, T value) {
    static_assert(sizeof(T) <= sizeof(int32_t), "message arguments are 32-bit numbers or texts");
    AddNumber(name, static_cast<int32_t>(value));
  }
  void Add(const char* name, const char* text);
  void Add(const char* name, const QX_String& text) { Add(name, text.c_str()); }

  // The first argument called name, printed with format (one printf
  // conversion such as "%s", "%d" or "%08lX"). A value whose kind the format
  // does not read is printed in its own form instead. False when no argument
  // has that name.
  bool Text(QX_String& out, const char* name, const char* format) const;

 private:
  struct Entry {
    QX_String name;
    bool isText;
    int32_t number;
    QX_String text;
  };
  void AddNumber(const char* name, int32_t value);

  QX_ArrayT<Entry> mEntries;
};
