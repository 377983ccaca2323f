/*
 * Checks how messages are registered, looked up by name and filled in from named arguments. The
 * table belongs to the whole process and does not exist until the first registration, so the first
 * test needs a process without any. The other tests fill it through RegisterOnce and then look at
 * the formatted text, the stored order and the argument lookup.
 */
#include "QX_Msg.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string Str(const QX_String& s) { return s.c_str(); }

// Runs before any registration of this process (each test runs alone).
TEST(QXU_Msg, WithoutATableNothingIsFound) {
  if (QXU_MsgTable()) GTEST_SKIP() << "messages were registered earlier in this process";
  QX_String out;
  QXU_MsgFormat(out, "ERR_XML_BAD_TAG", "expect", "Invoice", nullptr);
  EXPECT_EQ(Str(out), "Text detail for message:\n  ERR_XML_BAD_TAG\nwas not found.");
}

// The flag stops a second test in the same process from adding the messages again. The order
// matters: the table test reads entries 0 to 2 by index and expects at least these eight.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  QXU_MsgRegister(1033, "ERR_XML_BAD_TAG", "Expected tag_name '{expect=%s}'; got '{got=%s}'", nullptr, 0, -1);
  // A repeated name is stored as an entry of its own, but lookups go on finding the first one.
  QXU_MsgRegister(1033, "ERR_XML_BAD_TAG", "second registration", nullptr, 0, -1);
  // count stands here twice with different formats, so one argument must serve both places.
  QXU_MsgRegister(1033, "ERR_ROWS", "{count=%d} rows; code {code=%08lX}; {count=%5d}|", nullptr, 0, -1);
  QXU_MsgRegister(1033, "ERR_OPEN", "Unable to open '{file=%s}' {what=", nullptr, 0, -1);
  QXU_MsgRegister(1033, "ERR_BRACE", "before {no equals sign} after", nullptr, 0, -1);
  QXU_MsgRegister(1033, "ERR_NO_TEXT", nullptr, nullptr, 0, -1);
  QXU_MsgRegister(1033, "PLAIN_NAME", "plain", nullptr, 0, -1);
  // Formats chosen to clash with their arguments: text for %d, a number for %s, two conversions in
  // one, %n, and a * that would take a further argument.
  QXU_MsgRegister(1033, "ERR_KINDS", "[{a=%d}] [{b=%s}] [{c=%s%s}] [{d=%n}] [{e=%*d}] [{f=%I64d}]", nullptr, 0, -1);
}

TEST(QXU_Msg, FormatReplacesNamedPlaceholders) {
  RegisterOnce();
  struct Case {
    const char* what;
    // A callable for each row, because the calls differ in the number and types of their
    // arguments; a null pointer ends each list.
    std::function<void(QX_String&)> format;
    const char* expected;
  } cases[] = {
      {"the example",
       [](QX_String& out) { QXU_MsgFormat(out, "ERR_XML_BAD_TAG", "expect", "Invoice", "got", "Item", nullptr); },
       "MsgId: MSG_XML_BAD_TAG\n\nExpected tag_name 'Invoice'; got 'Item'"},
      {"argument missing",
       [](QX_String& out) { QXU_MsgFormat(out, "ERR_XML_BAD_TAG", "expect", QX_String("Invoice"), nullptr); },
       "MsgId: MSG_XML_BAD_TAG\n\nExpected tag_name 'Invoice'; got '(unknown)'"},
      {"numbers with their formats",
       [](QX_String& out) { QXU_MsgFormat(out, "ERR_ROWS", "count", 5, "code", 0xBEEFu, "count", 7, nullptr); },
       "MsgId: MSG_ROWS\n\n5 rows; code 0000BEEF;     5|"},
      {"placeholder left open at the end",
       [](QX_String& out) { QXU_MsgFormat(out, "ERR_OPEN", "file", "C:\\x.krv", nullptr); },
       "MsgId: MSG_OPEN\n\nUnable to open 'C:\\x.krv' "},
      {"brace without equals sign swallows the rest",
       [](QX_String& out) { QXU_MsgFormat(out, "ERR_BRACE", nullptr); }, "MsgId: MSG_BRACE\n\nbefore "},
      {"no text", [](QX_String& out) { QXU_MsgFormat(out, "ERR_NO_TEXT", nullptr); }, "MsgId: MSG_NO_TEXT\n\n"},
      {"name without ERR_", [](QX_String& out) { QXU_MsgFormat(out, "PLAIN_NAME", nullptr); },
       "MsgId: PLAIN_NAME\n\nplain"},
      {"not registered", [](QX_String& out) { QXU_MsgFormat(out, "ERR_NONE", nullptr); },
       "Text detail for message:\n  ERR_NONE\nwas not found."},
      {"names compare with case", [](QX_String& out) { QXU_MsgFormat(out, "err_rows", nullptr); },
       "Text detail for message:\n  err_rows\nwas not found."},
      // A conversion that does not fit the argument's kind, or that printf
      // would read more arguments for, prints the value in its own form.
      {"kinds",
       [](QX_String& out) {
         QXU_MsgFormat(out, "ERR_KINDS", "a", "text", "b", 42, "c", "two", "d", "n", "e", 3, "f", 9, nullptr);
       },
       "MsgId: MSG_KINDS\n\n[text] [42] [two] [n] [3] [9]"},
  };
  // In the ERR_ROWS row count is given as 5 and then as 7. The first wins in both places, printed
  // as "5" and, five wide, as "    5".
  for (const Case& c : cases) {
    // Filled beforehand, so a format that appended instead of replacing would fail.
    QX_String out = "previous";
    c.format(out);
    EXPECT_EQ(Str(out), c.expected) << c.what;
  }
}

TEST(QXU_Msg, TableKeepsRegistrationOrderAndArgumentTextLooksUpByName) {
  RegisterOnce();
  const QX_ArrayT<QX_MsgDef>* table = QXU_MsgTable();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->Count(), 8);
  EXPECT_STREQ(table->GetAt(0).name, "ERR_XML_BAD_TAG");
  EXPECT_STREQ(table->GetAt(1).text, "second registration");
  EXPECT_EQ(table->GetAt(2).language, 1033);
  EXPECT_EQ(table->GetAt(2).reserved2, -1);
  EXPECT_EQ(Str(QXU_MsgShownId("ERR_X")), "MSG_X");
  // ERR_ is swapped for MSG_ only at the start of a name.
  EXPECT_EQ(Str(QXU_MsgShownId("XERR_X")), "XERR_X");

  QX_MsgArgs args;
  args.Add("id", 12);
  args.Add("id", 13);
  QX_String out;
  QXU_MsgArgText(out, args, "id", "%04d");
  // Of two arguments with the same name the first is used: 12 becomes "0012".
  EXPECT_EQ(Str(out), "0012");
  QXU_MsgArgText(out, args, "other", "%d");
  EXPECT_EQ(Str(out), "(unknown)");
}

}  // namespace
