// The answer's hand-over as a wide string against the system's own
// conversion (counted, then converted), for UTF-8 of every length and for
// bytes that are not UTF-8, whose count the one-pass form guesses wrong.
#include "QS_Utf16.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <string>

namespace {

std::wstring SystemConversion(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

TEST(Utf16Test, EveryTextComesOutAsTheSystemConvertsIt) {
  const struct {
    const char* what;
    std::string text;
  } kCases[] = {
      {"empty", ""},
      {"ASCII", "<QBXML><Name>A &amp; B</Name></QBXML>"},
      {"two-byte letters", "Caf\xC3\xA9 M\xC3\xBCller"},
      {"three-byte sign", "\xE2\x82\xAC 5"},
      {"four-byte character, two units", "a\xF0\x9F\x98\x80z"},
      {"a Latin-1 byte alone", "Caf\xE9"},
      {"a sequence cut short", "x\xE2\x82"},
      {"a continuation byte alone", "\x80y"},
      {"a four-byte lead cut short", "\xF0\x9F" "ab"},
      {"a lead byte past Unicode", "\xF8\x88\x80\x80\x80"},
  };
  for (const auto& c : kCases) {
    BSTR made = QS_Utf16::FromUtf8(c.text);
    ASSERT_NE(made, nullptr) << c.what;
    EXPECT_EQ(std::wstring(made, SysStringLen(made)), SystemConversion(c.text)) << c.what;
    SysFreeString(made);
  }
}

}  // namespace
