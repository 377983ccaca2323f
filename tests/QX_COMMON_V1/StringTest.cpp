/*
 * Checks the reference-counted narrow string and its wide counterpart: sharing, copy on write,
 * searching, comparing, trimming and formatting. Sharing is observed through the text address,
 * since strings that share a representation return the same pointer. Allocated length and
 * reference count are read from the representation behind that pointer. Where a call breaks a
 * precondition, AssertCapture records the failed expression and the test goes on to check the
 * result.
 */
#include "QX_String.h"
#include "QX_StringU.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <cstring>
#include <strings.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Finds the representation from the text pointer; the allocated length can exceed the text length
// after a shorter assignment.
int32_t Capacity(const QX_String& s) { return QX_StringRep<char>::Of(s.c_str())->mAllocLen; }
// Number of strings that hold the representation; 1 means a write needs no copy first.
int32_t Count(const QX_String& s) { return QX_StringRep<char>::Of(s.c_str())->mRefCount; }

TEST(QX_String, SharingAndCopyOnWrite) {
  QX_String a, b;
  // Empty strings share one representation, so their addresses match; text built from "" or null
  // ends up there too.
  EXPECT_EQ(a.c_str(), b.c_str());
  QX_String text("hello");
  QX_String copy(text);
  EXPECT_EQ(copy.c_str(), text.c_str());
  // The text is shared here, so the change must go to a new representation and leave the other
  // string as it was.
  copy.MakeUpper();
  EXPECT_TRUE(copy == "HELLO");
  EXPECT_TRUE(text == "hello");
  EXPECT_NE(copy.c_str(), text.c_str());
  QX_String empty1(""), empty2(static_cast<const char*>(nullptr));
  EXPECT_EQ(empty1.c_str(), a.c_str());
  EXPECT_EQ(empty2.c_str(), a.c_str());
}

TEST(QX_String, AssignmentReusesAnUnsharedRepresentation) {
  QX_String s;
  s = "abc";
  const char* rep = s.c_str();
  // Two characters fit the three allocated for "abc" and nobody shares them, so the text is
  // written in place: capacity stays 3, length becomes 2.
  s = "ab";
  EXPECT_EQ(s.c_str(), rep);
  EXPECT_EQ(Capacity(s), 3);
  EXPECT_EQ(s.Length(), 2);
  QX_String shared(s);
  s = "x";  // shared now: a representation of its own
  EXPECT_NE(s.c_str(), shared.c_str());
  EXPECT_TRUE(shared == "ab");
  s = "";
  QX_String none;
  EXPECT_EQ(s.c_str(), none.c_str());
  s = "text";
  // The source lies inside the representation being overwritten, so it must not be released or
  // clobbered before it is read.
  s = s.c_str() + 1;  // assigning a tail of its own text
  EXPECT_TRUE(s == "ext");
}

TEST(QX_String, WideConversionsKeepTheLowByte) {
  QX_String s("ab");
  const char* rep = s.c_str();
  s = L"a longer wide text";
  EXPECT_NE(s.c_str(), rep);
  EXPECT_TRUE(s == "a longer wide text");
  EXPECT_GE(Capacity(s), s.Length());
  // 0xE9 is negative where char is signed; widening must give 0xE9 and not a sign-extended value.
  const char bytes[] = {'\x41', '\xE9', 0};
  QX_StringU wide(bytes);
  ASSERT_EQ(wide.Length(), 2);
  EXPECT_EQ(wide.Data()[0], 0x41);
  EXPECT_EQ(wide.Data()[1], 0xE9);
  QX_String back(wide.Data());
  EXPECT_TRUE(back == bytes);
}

TEST(QX_String, SubstringsAndAssign) {
  QX_String abc("abc");
  // Starts and counts beyond the text are cut, not refused: Mid(10, 3) of three characters is
  // empty, Mid(1, 100) is "bc", and a count of 5 on "ab" stops at its NUL.
  struct Case {
    QX_String got;
    const char* want;
  } cases[] = {
      {abc.Mid(10, 3), ""}, {abc.Mid(1, 100), "bc"}, {abc.Right(5), "abc"}, {abc.Left(0), ""},
      {abc.Right(0), ""},   {abc.Right(2), "bc"},    {abc.Mid(1), "bc"},    {abc.Left(2), "ab"},
      {QX_String("ab", 5), "ab"}, {QX_String("abcdef", 3), "abc"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got.c_str(), c.want);
  EXPECT_EQ(QX_String("ab", 5).Length(), 2);
}

TEST(QX_String, FillPadTrimAndReplace) {
  QX_String s("abc");
  s.Fill('x', 0);
  EXPECT_TRUE(s.IsEmpty());
  // Filling with NUL gives an empty string, whatever the count.
  s.Fill('\0', 5);
  EXPECT_TRUE(s.IsEmpty());
  s.Fill('-', 3);
  EXPECT_TRUE(s == "---");
  s = "7";
  // The count is the number of characters added, not the final width: "7" becomes "007", then
  // "007.".
  s.PadLeft('0', 2);
  s.PadRight('.', 1);
  EXPECT_TRUE(s == "007.");
  s = "   ";
  s.TrimRight();
  EXPECT_TRUE(s.IsEmpty());
  s = " \t in the middle \n";
  s.Trim();
  EXPECT_TRUE(s == "in the middle");
  QX_String shared(s);
  s.Replace(' ', '_');
  EXPECT_TRUE(s == "in_the_middle");
  EXPECT_TRUE(shared == "in the middle");
}

// Index order on disk depends on this compare: it must order every text as
// the runtime's own compare does, bytes above 127 included.
TEST(QX_String, CompareNoCaseOrdersAsTheRuntimeDoes) {
  // Compare functions promise a sign but no particular magnitude, so the signs are compared.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  // Starts at 1 because a zero byte would end the text.
  for (int x = 1; x < 256; x++) {
    for (int y = 1; y < 256; y++) {
      // The second characters differ just in case, so when the first ones match the compare has to
      // run on and find equality.
      const char a[] = {static_cast<char>(x), 'q', 0};
      const char b[] = {static_cast<char>(y), 'Q', 0};
      ASSERT_EQ(sign(QX_String(a).CompareNoCase(b)), sign(strcasecmp(a, b))) << x << " " << y;
    }
  }
  // '[', '_' and '`' lie between 'Z' and 'a', so their place against letters shows whether case is
  // folded to lower or to upper.
  const char* const texts[] = {"", "a", "A", "ab", "aB", "abc", "ABD", "Z", "[", "_", "`", "{", "\xE9t\xE9",
                               "\xC9T\xC9", "Smith:Jones", "smith", "Smith ", "smith:"};
  for (const char* a : texts)
    for (const char* b : texts) EXPECT_EQ(sign(QX_String(a).CompareNoCase(b)), sign(strcasecmp(a, b))) << a << "|" << b;
  // A null text compares like an empty one, so "abc" is greater.
  EXPECT_EQ(sign(QX_String("abc").CompareNoCase(static_cast<const char*>(nullptr))), 1);
}

TEST(QX_String, ComparisonsAndConcatenation) {
  QX_String a("apple"), b("banana");
  EXPECT_TRUE(a <= b);
  EXPECT_FALSE(a >= b);
  EXPECT_TRUE(QX_String() == static_cast<const char*>(nullptr));
  EXPECT_TRUE(QX_String() == "");
  EXPECT_TRUE(QX_String("x") == 'x');
  EXPECT_EQ(QX_String("ABC").CompareNoCase("abc"), 0);
  EXPECT_LT(QX_String("abc").CompareNoCase("ABD"), 0);
  QX_String joined = a + ", " + b + '!';
  EXPECT_TRUE(joined == "apple, banana!");
  EXPECT_TRUE(("<" + a) == "<apple");
  QX_String empty;
  EXPECT_EQ((empty + a).c_str(), a.c_str());  // an empty side shares the other
  a += b;
  a += '.';
  EXPECT_TRUE(a == "applebanana.");
}

TEST(QX_String, SearchesForwardAndBackward) {
  int idx = -2;
  EXPECT_FALSE(QX_String().Find('a', 0, &idx));
  QX_String path("C:\\Prog\\BLD\\Debug\\");
  EXPECT_TRUE(path.FindLastNoCase("bld", &idx));
  EXPECT_EQ(idx, 8);
  EXPECT_TRUE(path.Find("Debug", 0, &idx));
  EXPECT_EQ(idx, 12);
  EXPECT_TRUE(path.FindNoCase("prog", 0, &idx));
  EXPECT_EQ(idx, 3);
  EXPECT_TRUE(path.FindLast('\\', &idx));
  EXPECT_EQ(idx, 17);
  // Position 16 lies before the last backslash at 17, so the search arrives at the one at 11.
  EXPECT_TRUE(path.ReverseFind('\\', 16, &idx));
  EXPECT_EQ(idx, 11);
  // A miss sets the index to -1 instead of leaving the old 11 there.
  EXPECT_FALSE(path.Find('z', &idx));
  EXPECT_EQ(idx, -1);
  QX_String abcabc("abcABC");
  // The start index is the last character a match may cover: "ABC" at 3 covers 3 to 5, so it is
  // found from 5, while from 4 just the match at 0 fits.
  EXPECT_TRUE(abcabc.ReverseFindNoCase("abc", 5, &idx));
  EXPECT_EQ(idx, 3);
  EXPECT_TRUE(abcabc.ReverseFindNoCase("abc", 4, &idx));
  EXPECT_EQ(idx, 0);
}

TEST(QX_String, FindWithStartAtTheLengthIsAnAssertion) {
  AssertCapture asserts;
  QX_String s("abc");
  // The start must lie below the length; the wide string's Find with a start accepts a start equal
  // to it.
  EXPECT_FALSE(s.Find('a', 3));
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "start_index >=0 && start_index < ref->mTextLen");
}

TEST(QX_String, NegativeCountsAreAssertions) {
  AssertCapture asserts;
  QX_String s("abc");
  EXPECT_TRUE(s.Left(-1).IsEmpty());
  s.Mid(-1, 2);
  s.Fill('x', -3);
  EXPECT_TRUE(s.IsEmpty());
  std::vector<std::string> e = asserts.Expressions();
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[0], "chars >= 0");
  EXPECT_EQ(e[1], "idx_start >= 0 && chars >= 0");
  // Read from the end, since the size check allows further assertions between the one from Mid and
  // this one.
  EXPECT_EQ(e.back(), "count >= 0");
}

TEST(QX_String, FormatOfAnyLength) {
  // Takes 2048 with both its neighbours, no text at all and far longer texts; none may be cut.
  for (int n : {0, 10, 2047, 2048, 2049, 5000, 100000}) {
    std::string expected(n, 'q');
    QX_String s;
    s.Format("%s", expected.c_str());
    EXPECT_EQ(s.Length(), n);
    EXPECT_EQ(std::string(s.c_str()), expected);
  }
  EXPECT_TRUE(QXU_Format("%d-%s-%.2f", 42, "x", 1.5) == "42-x-1.50");
}

TEST(QX_String, SharedCopiesAcrossThreadsKeepCountAndText) {
  QX_String shared("the shared text");
  const char* rep = shared.c_str();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared, t] {
      // Every pass raises the shared count and lowers it again. One lost update would leave a
      // count other than 1 or release the text while it is in use.
      for (int i = 0; i < 1000000; ++i) {
        QX_String copy(shared);
        // Each thread changes its copy once in a thousand passes; 15 shared characters and the "!"
        // make 16, and the shared text must not grow.
        if (i % 1000 == t) {
          copy += "!";
          if (copy.Length() != 16) ADD_FAILURE() << "modified copy has the wrong length";
        }
      }
    });
  }
  // The threads hold a reference to shared, so they must end before its count and text are
  // checked.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared.c_str(), rep);
  EXPECT_EQ(Count(shared), 1);
  EXPECT_TRUE(shared == "the shared text");
}

TEST(QX_StringU, WideSpecifics) {
  QX_StringU a, b;
  QX_String narrow;
  EXPECT_EQ(a.Data(), b.Data());
  // The narrow and the wide empty string have separate representations.
  EXPECT_NE(static_cast<const void*>(a.Data()), static_cast<const void*>(narrow.c_str()));
  QX_StringU s(L"abc");
  int idx = 7;
  EXPECT_FALSE(s.Find(L'a', 3, &idx));  // start at the length: allowed, nothing found
  EXPECT_TRUE(s.Find(L"bc", 0, &idx));
  EXPECT_EQ(idx, 1);
  std::wstring longText(5000, L'w');
  QX_StringU f;
  f.Format(L"%ls", longText.c_str());
  EXPECT_EQ(f.Length(), 5000);
  QX_StringU t(L"  x  ");
  t.Trim();
  EXPECT_TRUE(t == L"x");
  EXPECT_TRUE((QX_StringU(L"a") + L"b" + L'c') == L"abc");
}

}  // namespace
