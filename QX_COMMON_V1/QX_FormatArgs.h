// Compile-time check of printf-style argument lists. A class object passed
// through "..." compiles silently and prints garbage; the formatting entry
// points are templates that accept numbers, enums and pointers only.
#pragma once
#include <type_traits>

template <class T>
constexpr bool QX_IsFormatArg = std::is_arithmetic_v<std::decay_t<T>> || std::is_pointer_v<std::decay_t<T>> ||
                                std::is_enum_v<std::decay_t<T>> || std::is_null_pointer_v<std::decay_t<T>>;

#define QX_CHECK_FORMAT_ARGS(Args)                               \
  static_assert((QX_IsFormatArg<Args> && ... && true),           \
                "printf-style arguments must be numbers or pointers; pass strings as c_str()")
