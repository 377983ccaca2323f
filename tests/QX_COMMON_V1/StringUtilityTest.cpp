/*
 * Checks the free functions that split and quote fields, convert numbers, money and truth values,
 * scan text, and encode bytes as uu text. Most tests run a table of inputs with expected results
 * through one loop. Helpers turn the library's strings and arrays into standard ones so that a
 * mismatch prints readably. Functions that take a status leave an earlier failure alone, and the
 * uu functions are called with a null output first to learn the size. The last test feeds randomly
 * damaged text to the decoder and watches guard bytes around its output.
 */
#include "QX_Buffer.h"
#include "QX_Mem.h"
#include "QX_Status.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Str(const QX_String& s) { return s.c_str(); }

// Copies the array into a vector so that one comparison covers count, order and text.
std::vector<std::string> Fields(const QX_StringArray& a) {
  std::vector<std::string> v;
  for (int32_t i = 0; i < a.Count(); ++i) v.push_back(Str(a.GetAt(i)));
  return v;
}

typedef std::vector<std::string> Strings;

TEST(QXU_CsvSplit, LinesAndMisplacedQuotes) {
  // This message and the next end with the field as read up to the misplaced quote, so the rows
  // append that part: ab"c reports ab.
  const std::string unexpected = "Unexpected '\"' character in CSV field:  ";
  const std::string pair = "Expected pair of '\"' chars in CSV field:  ";
  const std::string open = "Field started with a quote; expected field to end with a quote.";
  struct Case {
    // An empty line gives no field, but a separator at the end adds an empty one: "a," gives "a"
    // and "".
    std::string line;
    char separator;
    // On an error the fields completed before the bad one stay in the array: a,b"c leaves "a".
    Strings fields;
    std::string error;
  } cases[] = {
      {"a,\"b,c\",d", ',', {"a", "b,c", "d"}, ""},
      {"a,\"x\"\"y\",d", ',', {"a", "x\"y", "d"}, ""},
      {"\"\"\"\"", ',', {"\""}, ""},
      {"\"\"", ',', {""}, ""},
      {"a,", ',', {"a", ""}, ""},
      {",,", ',', {"", "", ""}, ""},
      {"\"a\",", ',', {"a", ""}, ""},
      {"a b, c", ',', {"a b", " c"}, ""},
      {"a\tb,c\t\"d\te\"", '\t', {"a", "b,c", "d\te"}, ""},
      {"x", ',', {"x"}, ""},
      {"", ',', {}, ""},
      {"ab\"c", ',', {}, unexpected + "ab"},
      {"a,b\"c", ',', {"a"}, unexpected + "b"},
      {"\"ab", ',', {}, open},
      {"a,\"b\"c,d", ',', {"a"}, pair + "\"b\""},
      {"\"a\"\"", ',', {}, open},
      {"x,\"", ',', {"x"}, open},
  };
  for (const Case& c : cases) {
    QX_Status status;
    QX_StringArray fields;
    QXU_CsvSplit(status, c.line.c_str(), static_cast<int32_t>(c.line.size()), c.separator, fields);
    EXPECT_EQ(Fields(fields), c.fields) << c.line;
    EXPECT_EQ(Str(status.Description()), c.error) << c.line;
  }
  // The length bounds the walk; a failed status is left alone.
  QX_Status status;
  QX_StringArray fields;
  QXU_CsvSplit(status, "a,b,c", 3, ',', fields);
  EXPECT_EQ(Fields(fields), (Strings{"a", "b"}));
  status.SetDesc("earlier");
  // The failed status stops the call before it touches the array, so the two fields of the
  // previous split remain.
  QXU_CsvSplit(status, "x,y", 3, ',', fields);
  EXPECT_EQ(fields.Count(), 2);
}

TEST(QXU_Split, NoQuotingRules) {
  // Line ends behave as in the CSV split, but a quote is an ordinary character, so a:"b:c" falls
  // into three fields.
  struct Case {
    const char* line;
    Strings fields;
  } cases[] = {
      {"a:b:", {"a", "b", ""}},
      {"a:\"b:c\"", {"a", "\"b", "c\""}},
      {":", {"", ""}},
      {"abc", {"abc"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    QX_StringArray fields;
    QXU_Split(c.line, static_cast<int32_t>(strlen(c.line)), ':', fields);
    EXPECT_EQ(Fields(fields), c.fields) << c.line;
  }
}

TEST(QXU_CsvQuoteField, QuotesOnlyWhenNeededAndNeverOverruns) {
  // The buffers live in the inner block, so they are gone before the overrun counter is compared
  // at the end and their release is covered too.
  QX_MemStats before = QXU_MemGetStats();
  {
    // The largest growth: each of 50 quotes is doubled and two go around them, 102 characters from
    // 50.
    const std::string quotes50(50, '"');
    struct Case {
      std::string text;
      std::string written;
    } cases[] = {
        {"plain", "plain"},
        {"b,c", "\"b,c\""},
        {"x\"y", "\"x\"\"y\""},
        {"line\nbreak and blanks", "line\nbreak and blanks"},
        {"", ""},
        {quotes50, "\"" + std::string(100, '"') + "\""},
    };
    // Starts far smaller than the finished line, so the writes have to enlarge it.
    QX_Buffer line(4);
    int32_t position = 0;
    std::string expected;
    for (const Case& c : cases) {
      QX_Buffer alone;
      int32_t at = 0;
      // The position moves on by what was written, not by the length of the input: b,c counts 3
      // but takes 5 with its quotes.
      QXU_CsvQuoteField(c.text.c_str(), ',', alone, at);
      EXPECT_EQ(at, static_cast<int32_t>(c.written.size())) << c.text;
      EXPECT_EQ(std::string(reinterpret_cast<char*>(alone.Data()), at), c.written) << c.text;
      // The same fields one after another, as a line writer does.
      if (position > 0) line.WriteAt(position++, ",", 1);
      QXU_CsvQuoteField(c.text.c_str(), ',', line, position);
      // An empty expected text stands for the first field. This holds because the first row is not
      // empty; the position test for the comma relies on the same.
      expected += (expected.empty() ? "" : ",") + c.written;
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line.Data()), position), expected);
    EXPECT_GT(line.Size(), position) << "room for the line's NUL";
  }
  EXPECT_EQ(QXU_MemGetStats().bufferOverruns, before.bufferOverruns);
}

TEST(QXU_DoubleToFixedString, RoundingAndTrailingZeros) {
  struct Case {
    double value;
    // digits is the number of decimals rounded to, keep the number that survives when trailing
    // zeros are cut: 1.2 with 5 and 2 gives "1.20", while 3.5 with 2 and 0 gives "3.5".
    int digits, keep;
    // Whole part and decimals as integers, both signed: -2.345 gives -2 and -35. With a zero whole
    // part the sign is left to minor, so -0.5 gives 0 and -5. Rounding may carry, as 0.999999 at
    // five digits gives 1 and 0.
    int32_t major, minor;
    // Halves round away from zero as the decimal reads: 1.005 gives "1.01" although its binary
    // value lies slightly below. A value that rounds to zero loses its sign, so -0.0001 gives
    // "0.00".
    const char* text;
  } cases[] = {
      {2.996, 2, 2, 3, 0, "3.00"},
      {2.345, 2, 2, 2, 35, "2.35"},
      {-2.345, 2, 2, -2, -35, "-2.35"},
      {-0.5, 1, 1, 0, -5, "-0.5"},
      {0.125, 2, 2, 0, 13, "0.13"},
      {-0.125, 2, 2, 0, -13, "-0.13"},
      {1.005, 2, 2, 1, 1, "1.01"},
      {2.75, 2, 2, 2, 75, "2.75"},
      {3.5, 2, 0, 3, 50, "3.5"},
      {3.0, 2, 0, 3, 0, "3"},
      {3.0, 2, 2, 3, 0, "3.00"},
      {3.0, 2, 1, 3, 0, "3.0"},
      {2.5, 0, 0, 3, 0, "3"},
      {-2.5, 0, 0, -3, 0, "-3"},
      {1.23456, 5, 2, 1, 23456, "1.23456"},
      {1.2, 5, 2, 1, 20000, "1.20"},
      {1.0, 5, 0, 1, 0, "1"},
      {0.00001, 5, 0, 0, 1, "0.00001"},
      {0.999999, 5, 2, 1, 0, "1.00"},
      {-0.999999, 5, 0, -1, 0, "-1"},
      {-0.0001, 2, 2, 0, 0, "0.00"},
      {12345.675, 2, 2, 12345, 68, "12345.68"},
  };
  for (const Case& c : cases) {
    // No row expects 99, so an output left unwritten shows up.
    int32_t major = 99, minor = 99;
    QXU_DoubleToFixed(c.value, c.digits, &major, &minor);
    EXPECT_EQ(major, c.major) << c.value << " " << c.digits;
    EXPECT_EQ(minor, c.minor) << c.value << " " << c.digits;
    EXPECT_EQ(Str(QXU_DoubleToFixedString(c.value, c.digits, c.keep)), c.text) << c.value;
  }
  // The way back: 2 + 75/100, and below 0 - 5/10, where minor alone carries the sign.
  EXPECT_DOUBLE_EQ(QXU_FixedToDouble(2, 75, 2), 2.75);
  EXPECT_DOUBLE_EQ(QXU_FixedToDouble(0, -5, 1), -0.5);
  AssertCapture asserts;
  QXU_DoubleToFixed(1.0, 2, nullptr, nullptr);
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "major != NULL && minor != NULL");
}

TEST(QXU_StringUtility, ValueConversions) {
  // For truth values the first character of the pair means true and the second false. In money the
  // minus follows the dollar sign and survives a zero dollar part: -5 cents is "$-0.05".
  // QXU_StringFromBytes stops at a NUL even when the given length goes on.
  struct Case {
    QX_String got;
    const char* expected;
  } cases[] = {
      {QXU_BoolToString(true, "10"), "1"},
      {QXU_BoolToString(false, "YN"), "N"},
      {QXU_LongToString(-2147483647 - 1), "-2147483648"},
      {QXU_ULongToString(4294967295u), "4294967295"},
      {QXU_CountOf(1, "record", "records"), "1 record"},
      {QXU_CountOf(0, "record", "records"), "0 records"},
      {QXU_CountOf(21, "entry", "entries"), "21 entries"},
      {QXU_DoubleToString(1e20), "100000000000000000000.000000"},
      {QXU_DoubleToString(-0.5), "-0.500000"},
      {QXU_CentsToMoneyString(1234), "$12.34"},
      {QXU_CentsToMoneyString(5), "$0.05"},
      {QXU_CentsToMoneyString(-150), "$-1.50"},
      {QXU_CentsToMoneyString(-5), "$-0.05"},
      {QXU_StringFromChars("abcdef", 3), "abc"},
      {QXU_StringFromBytes("abc\0def", 7), "abc"},
      {QXU_StringFromBytes("xyz"), "xyz"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.got), c.expected);

  // The dollar sign is optional and a missing decimal counts as zero: "12.3" is 1230. Decimals
  // after the second are dropped, not rounded, so "$1.239" is 123. Reading stops at a comma, so
  // "$1,000.00" gives 100 cents.
  struct Parse {
    const char* text;
    int32_t cents;
  } money[] = {{"$12.34", 1234}, {"12.3", 1230}, {"12", 1200}, {"$1.239", 123}, {"$1,000.00", 100}, {"abc", 0}};
  for (const Parse& m : money) EXPECT_EQ(QXU_MoneyStringToCents(m.text), m.cents) << m.text;

  // Takes the leading number and ignores the rest, where QXU_WholeDecimal refuses such text.
  EXPECT_EQ(QXU_StringToLong("12abc"), 12);
  EXPECT_DOUBLE_EQ(QXU_StringToDouble("3.5x"), 3.5);
  for (const char* yes : {"1", "Y", "y", "T", "true"}) EXPECT_TRUE(QXU_StringToBool(yes)) << yes;
  for (const char* no : {"0", "N", "n", "F", "false"}) EXPECT_FALSE(QXU_StringToBool(no)) << no;

  // Room for three characters and the NUL.
  char narrow[4];
  // Each wide character keeps its low byte, so 0x0165 becomes 0x65, the letter e.
  EXPECT_EQ(QXU_WideToNarrow(narrow, L"h\x0165llo", 3), 3);
  EXPECT_STREQ(narrow, "h\x65l");

  // The first three parts print as zero-padded hexadecimal numbers; the eight bytes follow in
  // order, two before the last dash and six after it.
  GUID guid = {0x1234ABCD, 0x0A0B, 0x00C0, {1, 2, 3, 4, 5, 6, 7, 0xFF}};
  EXPECT_EQ(Str(QXU_GuidToString(&guid)), "1234ABCD-0A0B-00C0-0102-0304050607FF");
}

// A setting such as a port is taken only when its text is a number through
// and through: "8327abc" is no 8327.
TEST(QXU_StringUtility, WholeDecimalTakesOnlyTextThatIsANumberThroughAndThrough) {
  struct Case {
    const char* text;
    bool whole;
    // Refused text gives 0 as well, so just the status tells it from a real "0". A sign and
    // leading zeros are accepted, blanks are not. The range is exactly that of int32_t:
    // -2147483648 passes, 2147483648 does not.
    int32_t value;
  } cases[] = {
      {"8327", true, 8327},
      {"0", true, 0},
      {"-1", true, -1},
      {"+12", true, 12},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"8327abc", false, 0},
      {"10abc", false, 0},
      {" 8327", false, 0},
      {"8327 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"abc", false, 0},
      {"0x10", false, 0},
      {"1e3", false, 0},
      {"12.5", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QX_Status status;
    EXPECT_EQ(QXU_WholeDecimal(status, c.text), c.value);
    EXPECT_EQ(status.Ok(), c.whole);
    if (!c.whole) EXPECT_EQ(Str(status.Description()), "'" + std::string(c.text) + "' is not a whole decimal number.");
  }
  QX_Status failed;
  failed.SetDesc("earlier");
  // "5" would be valid, so the 0 shows that a failed status stops the call before it parses.
  EXPECT_EQ(QXU_WholeDecimal(failed, "5"), 0) << "a failed status is kept";
  EXPECT_EQ(Str(failed.Description()), "earlier");
}

TEST(QXU_StringUtility, MalformedTruthValuesAssert) {
  AssertCapture asserts;
  EXPECT_FALSE(QXU_StringToBool(""));
  EXPECT_FALSE(QXU_StringToBool("x"));
  // One character fails two checks: the length, and ch[1], which is the terminating NUL.
  QXU_BoolToString(true, "1");
  // The right length but the wrong order, so both character checks fail.
  QXU_BoolToString(true, "01");
  // Six entries from four calls, in call order: one for each unreadable text, then two for each
  // bad pair.
  std::vector<std::string> expected = {
      "ok || ( ch == '0' || ch == 'N' || ch == 'n' || ch == 'F' || ch == 'f' )",
      "ok || ( ch == '0' || ch == 'N' || ch == 'n' || ch == 'F' || ch == 'f' )",
      "strlen(ch) == 2",
      "ch[1] == '0' || ch[1] == 'N' || ch[1] == 'n' || ch[1] == 'F' || ch[1] == 'f'",
      "ch[0] == '1' || ch[0] == 'Y' || ch[0] == 'y' || ch[0] == 'T' || ch[0] == 't'",
      "ch[1] == '0' || ch[1] == 'N' || ch[1] == 'n' || ch[1] == 'F' || ch[1] == 'f'",
  };
  EXPECT_EQ(asserts.Expressions(), expected);
}

TEST(QXU_LfToCrLf, BareLineFeedsGetCarriageReturns) {
  struct Case {
    std::string text;
    // -1 reads up to the NUL; a length of 3 takes "a\nb" out of "a\nb\nc".
    int32_t length;
    // A line feed at the very start stays bare, so "\n\n" gains one carriage return, before the
    // second. One that already follows a carriage return is left alone.
    std::string expected;
  } cases[] = {
      {"a\nb", -1, "a\r\nb"},
      {"a\r\nb\r\n", -1, "a\r\nb\r\n"},
      {"\nx", -1, "\nx"},
      {"\n\n", -1, "\n\r\n"},
      {"a\nb\nc", 3, "a\r\nb"},
      {"", -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(QXU_LfToCrLf(c.text.c_str(), c.length)), c.expected) << c.text;
  // The bare text grows from 2000 to 3000 characters, so the result needs more room than its
  // input; text already converted must come back unchanged.
  std::string bare, crlf;
  for (int i = 0; i < 1000; ++i) {
    bare += "x\n";
    crlf += "x\r\n";
  }
  EXPECT_EQ(Str(QXU_LfToCrLf(bare.c_str())), crlf);
  EXPECT_EQ(Str(QXU_LfToCrLf(crlf.c_str())), crlf);
}

TEST(QXU_StringUtility, TextScanning) {
  // Offsets used below: the two "abc" start at 3 and 7, and the trailing white space starts at 10.
  const char* text = " \t abc abc\r\n ";
  const char* end = text + strlen(text);
  // A null end means the text runs to its NUL.
  EXPECT_EQ(QXU_FindChar(text, nullptr, 'b'), text + 4);
  // The end is exclusive, so the 'b' at offset 4 is not seen.
  EXPECT_EQ(QXU_FindChar(text, text + 4, 'b'), nullptr);
  EXPECT_EQ(QXU_FindLastText(text, nullptr, "abc"), text + 7);
  // Offset 9 cuts off the last letter of the second "abc", so the first one is found.
  EXPECT_EQ(QXU_FindLastText(text, text + 9, "abc"), text + 3);
  EXPECT_EQ(QXU_FindLastText(text, text + 5, "abc"), nullptr);
  EXPECT_EQ(QXU_SkipWhiteSpace(text, nullptr), text + 3);
  EXPECT_EQ(QXU_TrailingWhiteSpace(text, nullptr), text + 10);
  const char* begin = text;
  QXU_WhiteSpaceBounds(begin, end);
  EXPECT_EQ(std::string(begin, end), "abc abc");
  const char* blank = "  \v ";
  const char* blankEnd = nullptr;
  // Text of nothing but white space, vertical tab included, gives an empty range. The null end is
  // replaced by a real one, which makes the two pointers meet.
  QXU_WhiteSpaceBounds(blank, blankEnd);
  EXPECT_EQ(blank, blankEnd);
}

// Encodes in two calls: the first, with a null output, returns the size including the NUL, the
// second writes the text. The NUL is then cut off.
std::string Encode(const std::string& data) {
  std::string text(QXU_UuEncode(data.data(), static_cast<int32_t>(data.size()), nullptr), '\0');
  QXU_UuEncode(data.data(), static_cast<int32_t>(data.size()), &text[0]);
  return text.substr(0, text.size() - 1);
}

TEST(QXU_Uu, RoundTripOfEveryLength) {
  std::mt19937 rng(7);
  for (int n = 0; n <= 300; ++n) {
    std::string data(n, '\0');
    for (char& ch : data) ch = static_cast<char>(rng());
    int32_t size = QXU_UuEncode(data.data(), n, nullptr);
    // Nine characters of marker, one length character per started line of 45 bytes, four
    // characters per started group of three, and the NUL. For 46 bytes: 9 + 2 + 64 + 1 = 76.
    EXPECT_EQ(size, 9 + (n + 44) / 45 + 4 * ((n + 2) / 3) + 1) << n;
    std::string text = Encode(data);
    ASSERT_EQ(static_cast<int32_t>(text.size()), size - 1) << n;
    EXPECT_EQ(text.substr(0, 9), "~v1____1:");
    // A blank does not occur in encoded text; the characters run from 33 to 96.
    for (char ch : text.substr(9)) ASSERT_TRUE(ch > 32 && ch <= 96) << n << " " << int(ch);
    int32_t bound = QXU_UuDecode(text.c_str(), nullptr, 0);
    // Prefilled with a nonzero value, so the check for zeros after the data proves that the
    // decoder wrote the filler.
    std::vector<uint8_t> out(bound, 0xEE);
    ASSERT_EQ(QXU_UuDecode(text.c_str(), out.data(), bound), bound) << n;
    ASSERT_GE(bound, n);
    EXPECT_EQ(std::string(out.begin(), out.begin() + n), data) << n;
    for (int32_t i = n; i < bound; ++i) ASSERT_EQ(out[i], 0) << n;
  }
  // One full line: its length character and 60 characters of data.
  EXPECT_EQ(Encode(std::string(45, 'a')).size(), 9u + 61u);
  std::string two = Encode(std::string(46, 'a'));
  // A length character is 32 plus the byte count: 45 gives 'M', and the one byte left for the
  // second line gives '!'.
  EXPECT_EQ(two[9], 'M');
  EXPECT_EQ(two[9 + 61], '!');
}

TEST(QXU_Uu, BuffersAndDecoderFailures) {
  QX_Buffer data, text, back;
  // Nine letters, a NUL and five letters; the NUL inside shows that the buffer's length counts,
  // not the end of a text.
  data.WriteAt(0, "signature\0bytes", 15);
  QXU_BufferToUuBuffer(data, text);
  EXPECT_EQ(Str(QXU_BufferToUuText(data)), reinterpret_cast<char*>(text.Data()));
  ASSERT_TRUE(QXU_UuBufferToBuffer(text, back));
  // The decoded length may include filler, so it is checked as a lower bound.
  EXPECT_GE(back.Length(), 15);
  EXPECT_EQ(memcmp(back.Data(), "signature\0bytes", 15), 0);

  // 'N' is 78 and stands for 46 bytes, one more than a line may hold. '#' announces 3 bytes, which
  // need four characters, and "86)" supplies three.
  struct Case {
    const char* what;
    std::string text;
  } bad[] = {
      {"no marker", "M86)C"},
      {"marker cut short", "~v1____"},
      {"length above 45", "~v1____1:N````"},
      {"length below blank", "~v1____1:\x1f"},
      {"group cut short", "~v1____1:#86)"},
      {"character out of range", "~v1____1:#86)\x7f"},
  };
  for (const Case& c : bad) {
    char out[64];
    EXPECT_EQ(QXU_UuDecode(c.text.c_str(), out, sizeof out), -1) << c.what;
    EXPECT_FALSE(QXU_UuTextToBuffer(c.text.c_str(), back)) << c.what;
  }
  // Data longer than the output fails; the filler of a last group may be cut.
  std::string abc = Encode("abcd");
  // Four bytes take two groups of three, so two bytes are filler. An output of 4 loses just those
  // and succeeds; an output of 3 would lose the 'd'.
  char small[4];
  EXPECT_EQ(QXU_UuDecode(abc.c_str(), small, 3), -1);
  EXPECT_EQ(QXU_UuDecode(abc.c_str(), small, 4), 4);
  EXPECT_EQ(memcmp(small, "abcd", 4), 0);
}

// Device text, mutated at random, decoded into outputs of exact size that lie
// between guard bytes: nothing is ever written outside them.
TEST(QXU_Uu, MutatedTextsNeverWriteOutOfBounds) {
  // The fixed seed repeats the same texts on each run, which keeps the failure counts checked at
  // the end steady.
  std::mt19937 rng(20070305);
  const uint8_t kGuard = 0xAB;
  const int32_t kGuardSize = 32;
  int failures = 0;
  for (int round = 0; round < 10000; ++round) {
    std::string data(rng() % 200, '\0');
    for (char& ch : data) ch = static_cast<char>(rng());
    std::string text = Encode(data);
    const int mutations = 1 + rng() % 4;
    for (int m = 0; m < mutations; ++m) {
      // Erasing can empty the text: no data encodes to 9 characters, and four mutations can remove
      // up to 12. The test avoids a division by zero.
      const size_t at = text.empty() ? 0 : rng() % text.size();
      // Overwrites with any byte, inserts a character from the encoding's range, erases up to
      // three, or overwrites past index 9, which spares the marker and the first length character
      // so that damage reaches the data.
      switch (rng() % 4) {
        case 0: if (!text.empty()) text[at] = static_cast<char>(rng()); break;
        case 1: text.insert(at, 1, static_cast<char>(32 + rng() % 65)); break;
        case 2: if (!text.empty()) text.erase(at, 1 + rng() % 3); break;
        case 3: if (at > 9) text[at] = static_cast<char>(32 + rng() % 65); break;
      }
    }
    // A failed size call leaves no bound to allocate by, so the round ends there and counts as a
    // failure.
    const int32_t bound = QXU_UuDecode(text.c_str(), nullptr, 0);
    if (bound < 0) {
      ++failures;
      continue;
    }
    // About one round in three gets an output of random size from 0 to the bound, so that running
    // out of room is covered too.
    const int32_t size = rng() % 3 == 0 ? static_cast<int32_t>(rng() % (bound + 1)) : bound;
    // Laid out as 32 guard bytes, the output and 32 more guard bytes; the decoder is given the
    // address of the middle part.
    std::vector<uint8_t> block(size + 2 * kGuardSize, kGuard);
    const int32_t result = QXU_UuDecode(text.c_str(), block.data() + kGuardSize, size);
    // Either a failure or a length within the output, whatever the text.
    ASSERT_TRUE(result == -1 || (result >= 0 && result <= size)) << round;
    if (result == -1) ++failures;
    for (int32_t i = 0; i < kGuardSize; ++i) {
      ASSERT_EQ(block[i], kGuard) << round;
      ASSERT_EQ(block[kGuardSize + size + i], kGuard) << round;
    }
  }
  // The mutations must reach the decoder's failure paths as well as success.
  EXPECT_GT(failures, 1000);
  EXPECT_LT(failures, 9000);
}

}  // namespace
