/*
 * Checks typed field values by themselves and then the records that hold them. Make builds a value
 * through the create function of its schema field and applies a Setter, so a test can be a table
 * of fields, setters and expected results for comparing, converting, assigning and emptiness. The
 * record tests cover finding values, the order they are held in and their release. They reach
 * values through plain pointers owned by the record, which stay usable through ClearFields and
 * HoldEveryField but not past DeleteFields or the end of the record.
 */
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_Mem.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "RecordFixture.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts a value into the state a test row needs. An empty Setter, written as nullptr, leaves the
// value as it was created.
typedef std::function<void(QX_FieldValue&)> Setter;

std::unique_ptr<QX_FieldValue> Make(int field_id, const Setter& set = nullptr) {
  const QX_SchemaField* field = TestField(field_id);
  std::unique_ptr<QX_FieldValue> value(field->CreateFn()(field));
  if (set) set(*value);
  return value;
}

// Captures the pointer and not the text, so s must outlive the setter; the callers pass string
// literals. The same goes for Blob.
Setter Text(const char* s) {
  return [s](QX_FieldValue& v) { v.SetString(s); };
}
// The length comes from strlen, so the bytes end before the first zero. Blob("") writes no bytes
// but still gives the value storage, which Compare and IsEmpty tell apart from a blob never
// written.
Setter Blob(const char* bytes) {
  return [bytes](QX_FieldValue& v) { v.GetBlob()->WriteAt(0, bytes, static_cast<int32_t>(strlen(bytes))); };
}
// For decimal fields only, as the cast is unchecked. The minor half counts units of the field's
// last decimal: 5 is 0.05 in kAmount but 0.5 in kTenths. Between -1 and 0 it carries the sign, as
// in 0 and -25 for -0.25.
Setter Parts(int32_t major, int32_t minor) {
  return [major, minor](QX_FieldValue& v) { static_cast<QX_FieldValueFloat&>(v).SetParts(major, minor); };
}
int SignOf(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

// Each row is compared both ways round, so an order that is not symmetric fails too. The signed
// and unsigned rows use values that would swap if read the other way: 0xFFFF as an int16 is -1 and
// would come before 1. Blobs go by bytes before length, so "b" follows the longer "abc". A blob
// without storage sorts after one with storage, whereas a decimal without a number sorts before
// even -1.99.
TEST(QX_FieldValue, CompareByTypeAsATable) {
  struct Case {
    const char* what;
    int field;
    Setter a, b;
    int expected;
  } cases[] = {
      {"text ignores case", kName, Text("abc"), Text("ABC"), 0},
      {"text order", kName, Text("abc"), Text("ABD"), -1},
      {"text prefix", kName, Text("abcd"), Text("abc"), 1},
      {"char is signed", kInitial, [](QX_FieldValue& v) { v.SetChar(-1); }, [](QX_FieldValue& v) { v.SetChar(1); }, -1},
      {"uchar is unsigned", kCode, [](QX_FieldValue& v) { v.SetUChar(0xFF); },
       [](QX_FieldValue& v) { v.SetUChar(1); }, 1},
      {"int16 signed", kSmall, [](QX_FieldValue& v) { v.SetInt16(-5); }, [](QX_FieldValue& v) { v.SetInt16(3); }, -1},
      {"uint16 unsigned", kPort, [](QX_FieldValue& v) { v.SetUInt16(0xFFFF); },
       [](QX_FieldValue& v) { v.SetUInt16(1); }, 1},
      {"int32 signed", kRecId, [](QX_FieldValue& v) { v.SetInt32(-7); }, [](QX_FieldValue& v) { v.SetInt32(7); }, -1},
      {"uint32 unsigned", kCount, [](QX_FieldValue& v) { v.SetUInt32(0xFFFFFFFFu); },
       [](QX_FieldValue& v) { v.SetUInt32(1); }, 1},
      {"double within 1e-7", kRatio, [](QX_FieldValue& v) { v.SetDouble(1.00000001); },
       [](QX_FieldValue& v) { v.SetDouble(1.0); }, 0},
      {"double beyond 1e-7", kRatio, [](QX_FieldValue& v) { v.SetDouble(1.0000002); },
       [](QX_FieldValue& v) { v.SetDouble(1.0); }, 1},
      {"double below", kRatio, [](QX_FieldValue& v) { v.SetDouble(0.9999998); },
       [](QX_FieldValue& v) { v.SetDouble(1.0); }, -1},
      {"dates by seconds", kWhen, [](QX_FieldValue& v) { v.SetInt32(86400); },
       [](QX_FieldValue& v) { v.SetInt32(0); }, 1},
      {"times by seconds", kAt, [](QX_FieldValue& v) { v.SetInt32(60); }, [](QX_FieldValue& v) { v.SetInt32(61); }, -1},
      {"true before false", kFlag, [](QX_FieldValue& v) { v.SetBool(true); },
       [](QX_FieldValue& v) { v.SetBool(false); }, -1},
      {"false after true", kFlag, [](QX_FieldValue& v) { v.SetBool(false); },
       [](QX_FieldValue& v) { v.SetBool(true); }, 1},
      {"bools equal", kFlag, [](QX_FieldValue& v) { v.SetBool(true); }, [](QX_FieldValue& v) { v.SetBool(true); }, 0},
      {"blobs without storage", kData, nullptr, nullptr, 0},
      {"no storage after storage", kData, nullptr, Blob(""), 1},
      {"storage before none", kData, Blob(""), nullptr, -1},
      {"shorter blob first", kData, Blob("ab"), Blob("abc"), -1},
      {"blob bytes", kData, Blob("b"), Blob("abc"), 1},
      {"decimals scale up", kAmount, Parts(12, 50), Parts(12, 50), 0},
      {"no number first", kAmount, nullptr, Parts(0, 0), -1},
      {"no numbers equal", kAmount, nullptr, nullptr, 0},
      {"number after none", kAmount, Parts(-1, -99), nullptr, 1},
      {"majors", kAmount, Parts(-1, 0), Parts(0, -25), -1},
      {"minors", kAmount, Parts(1, 5), Parts(1, 50), -1},
  };
  for (const Case& c : cases) {
    auto a = Make(c.field, c.a), b = Make(c.field, c.b);
    EXPECT_EQ(SignOf(a->Compare(*b)), c.expected) << c.what;
    EXPECT_EQ(SignOf(b->Compare(*a)), -c.expected) << c.what << " (reversed)";
  }
}

TEST(QX_FieldValueFloat, CompareAndAssignAcrossDecimals) {
  // 12.5 with one decimal equals 12.500 with three.
  auto tenths = Make(kTenths, Parts(12, 5));
  auto milli = Make(kMilli);
  // The minor half is rescaled to the target's decimals: 5 tenths become 500 thousandths.
  milli->Assign(*tenths);
  auto& m = static_cast<QX_FieldValueFloat&>(*milli);
  EXPECT_EQ(m.Major(), 12);
  EXPECT_EQ(m.Minor(), 500);
  EXPECT_EQ(tenths->Compare(*milli), 0);
  EXPECT_LT(Make(kTenths, Parts(12, 4))->Compare(*milli), 0);

  // Back to one decimal; surplus decimals are cut toward zero.
  m.SetParts(-1, -256);
  // -1.256 becomes -1.2: 256 thousandths are 2 whole tenths, and the other 56 are dropped.
  // Conversion from text rounds instead, as 2.345 giving 2.35 shows in the next test.
  tenths->Assign(*milli);
  auto& t = static_cast<QX_FieldValueFloat&>(*tenths);
  EXPECT_EQ(t.Major(), -1);
  EXPECT_EQ(t.Minor(), -2);
  EXPECT_STREQ(tenths->GetString().c_str(), "-1.2");

  // A value without a number frees the target's.
  tenths->Assign(*Make(kMilli));
  EXPECT_TRUE(t.IsNaN());

  auto quarter = Make(kAmount, [](QX_FieldValue& v) { v.SetDouble(-0.25); });
  auto& q = static_cast<QX_FieldValueFloat&>(*quarter);
  EXPECT_EQ(q.Major(), 0);
  EXPECT_EQ(q.Minor(), -25);
  EXPECT_DOUBLE_EQ(quarter->GetDouble(), -0.25);

  AssertCapture asserts;
  // 1 and -5 disagree in sign. The capture records the text of the failed condition, so rewording
  // that assertion in SetParts means changing the string expected here.
  q.SetParts(1, -5);
  EXPECT_EQ(asserts.Expressions(),
            (std::vector<std::string>{"major == 0 || (major > 0 && minor >= 0) || (major < 0 && minor <= 0)"}));
}

// Text in through SetAsString with conversion, text out through GetAsString.
TEST(QX_FieldValue, TextConversionByTypeAsATable) {
  QX_DateTime march5(0);
  ASSERT_TRUE(march5.ParseDate("2007-03-05"));
  // Whole numbers are read as far as they go: "7 apples" gives 7, and "abc" gives 0 yet still
  // counts as converted. Amounts are rounded to two places, so 2.996 carries into 3.00, while kQty
  // shows no trailing zeros. A date of 0 seconds shows as no text.
  struct Case {
    int field;
    const char* in;
    // Holds its own copy, because the kStamp row takes its text from a temporary that is gone once
    // the table is built.
    std::string out;
  } cases[] = {
      {kName, "Hello World", "Hello World"},
      {kInitial, "xyz", "x"},
      {kInitial, "", ""},
      {kCode, "\xE9", "\xE9"},
      {kSmall, "-12", "-12"},
      {kSmall, "7 apples", "7"},
      {kPort, "65535", "65535"},
      {kRecId, "-2147483648", "-2147483648"},
      {kRecId, "abc", "0"},
      {kCount, "4000000000", "4000000000"},
      {kRatio, "2.5", "2.500000"},
      {kAmount, "3", "3.00"},
      {kAmount, "2.996", "3.00"},
      {kAmount, "2.345", "2.35"},
      {kAmount, "-0.5", "-0.50"},
      {kAmount, "1.25", "1.25"},
      {kAmount, "", ""},
      {kQty, "2.5", "2.5"},
      {kQty, "4", "4"},
      {kQty, "0.000015", "0.00002"},
      {kWhen, "2007-03-05", "Mon 05 Mar 2007"},
      {kWhen, "1970-01-02", "Fri 02 Jan 1970"},
      {kWhen, "1970-01-01", ""},
      {kStamp, "2007-03-05", QX_DateTime(march5).FormatDateTime().c_str()},
      {kFlag, "Yes", "1"},
      {kFlag, "t", "1"},
      {kFlag, "1", "1"},
      {kFlag, "No", "0"},
      {kFlag, "F", "0"},
  };
  for (const Case& c : cases) {
    auto value = Make(c.field);
    EXPECT_TRUE(value->SetAsString(c.in, true)) << c.field << " " << c.in;
    QX_String out;
    value->GetAsString(out, true);
    EXPECT_EQ(std::string(out.c_str()), c.out) << c.field << " " << c.in;
  }
  // A time shows hours and minutes of its seconds.
  auto at = Make(kAt, [&](QX_FieldValue& v) { v.SetInt32(march5.GetTime() + 14 * 3600 + 7 * 60 + 9); });
  QX_String out;
  at->GetAsString(out, true);
  EXPECT_STREQ(out.c_str(), "02:07");
  // A blob shows its used bytes.
  Make(kData, Blob("raw"))->GetAsString(out, true);
  EXPECT_STREQ(out.c_str(), "raw");
}

TEST(QX_FieldValue, TextThatDoesNotConvertIsRefused) {
  auto flag = Make(kFlag, [](QX_FieldValue& v) { v.SetBool(true); });
  // Neither an unknown word nor an empty text counts as false; both are refused and the value
  // stays true.
  EXPECT_FALSE(flag->SetAsString("maybe", true));
  EXPECT_FALSE(flag->SetAsString("", true));
  EXPECT_TRUE(flag->GetBool());
  auto at = Make(kAt, [](QX_FieldValue& v) { v.SetInt32(3600); });
  EXPECT_FALSE(at->SetAsString("10:00", true));
  EXPECT_EQ(at->GetInt32(), 3600);
  auto data = Make(kData, Blob("keep"));
  EXPECT_FALSE(data->SetAsString("other", true));
  EXPECT_EQ(data->GetBlob()->Length(), 4);
  // A date that names no day is stored as the invalid value.
  auto when = Make(kWhen);
  // Unlike the refusals above, this one changes the value: -1 replaces the 0 it started with, so a
  // caller given false cannot count on the old date.
  EXPECT_FALSE(when->SetAsString("2007-02-30", true));
  EXPECT_EQ(when->GetInt32(), -1);
}

TEST(QX_FieldValue, AssignCopiesEveryType) {
  struct Case {
    int field;
    Setter set;
  } cases[] = {
      {kName, Text("Copied")},
      {kInitial, [](QX_FieldValue& v) { v.SetChar('q'); }},
      {kCode, [](QX_FieldValue& v) { v.SetUChar(200); }},
      {kSmall, [](QX_FieldValue& v) { v.SetInt16(-300); }},
      {kPort, [](QX_FieldValue& v) { v.SetUInt16(60000); }},
      {kRecId, [](QX_FieldValue& v) { v.SetInt32(-42); }},
      {kCount, [](QX_FieldValue& v) { v.SetUInt32(3000000000u); }},
      {kRatio, [](QX_FieldValue& v) { v.SetDouble(6.25); }},
      {kAmount, Parts(7, 5)},
      {kWhen, [](QX_FieldValue& v) { v.SetInt32(86400 * 365); }},
      {kAt, [](QX_FieldValue& v) { v.SetInt32(3600); }},
      {kStamp, [](QX_FieldValue& v) { v.SetInt32(1234567); }},
      {kFlag, [](QX_FieldValue& v) { v.SetBool(true); }},
      {kData, Blob("bytes\x01\x02")},
  };
  for (const Case& c : cases) {
    auto source = Make(c.field, c.set);
    auto target = Make(c.field);
    // Each row has to set something that differs from a fresh value; otherwise the equality after
    // Assign would hold even if nothing were copied.
    EXPECT_NE(target->Compare(*source), 0) << c.field;
    target->Assign(*source);
    EXPECT_EQ(target->Compare(*source), 0) << c.field;
    // The texts are compared as well because Compare alone would accept a change of case or a
    // slightly different double.
    QX_String a, b;
    source->GetAsString(a, true);
    target->GetAsString(b, true);
    EXPECT_STREQ(a.c_str(), b.c_str()) << c.field;
  }
  // A blob copy is a copy: changing it leaves the source alone.
  auto source = Make(kData, Blob("abc"));
  auto target = Make(kData, Blob("longer text"));
  // The target starts out longer, so a length of 3 shows that nothing of its old bytes is left
  // behind.
  target->Assign(*source);
  EXPECT_EQ(target->GetBlob()->Length(), 3);
  target->GetBlob()->Data()[0] = 'X';
  EXPECT_EQ(source->GetBlob()->Data()[0], 'a');
}

TEST(QX_FieldValue, EmptyMeansEqualToAClearedValue) {
  // For numbers, dates and flags, zero or false is empty. A decimal starts and is cleared to no
  // number, so a real 0.00 is not empty. A blob is empty only while it has no storage, and since
  // Clear keeps the storage, a cleared blob does not count as empty.
  struct Case {
    const char* what;
    int field;
    Setter set;
    bool empty;
  } cases[] = {
      {"fresh int32", kRecId, nullptr, true},
      {"int32 0", kRecId, [](QX_FieldValue& v) { v.SetInt32(0); }, true},
      {"int32 1", kRecId, [](QX_FieldValue& v) { v.SetInt32(1); }, false},
      {"cleared int32", kRecId, [](QX_FieldValue& v) { v.SetInt32(9); v.Clear(); }, true},
      {"empty text", kName, Text(""), true},
      {"text", kName, Text(" "), false},
      {"double 0", kRatio, [](QX_FieldValue& v) { v.SetDouble(0.0); }, true},
      {"date 0", kWhen, [](QX_FieldValue& v) { v.SetInt32(0); }, true},
      {"false", kFlag, [](QX_FieldValue& v) { v.SetBool(false); }, true},
      {"true", kFlag, [](QX_FieldValue& v) { v.SetBool(true); }, false},
      {"blob without storage", kData, nullptr, true},
      {"blob with empty storage", kData, Blob(""), false},
      {"cleared blob keeps storage", kData, [](QX_FieldValue& v) { Blob("x")(v); v.Clear(); }, false},
      {"no decimal", kAmount, nullptr, true},
      {"decimal 0", kAmount, Parts(0, 0), false},
      {"cleared decimal", kAmount, [](QX_FieldValue& v) { Parts(3, 0)(v); v.Clear(); }, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Make(c.field, c.set)->IsEmpty(), c.empty) << c.what;
  QX_String out;
  Make(kWhen)->GetAsString(out, true);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(QX_FieldValue, WrongTypeAccessFailsTheAssertion) {
  AssertCapture asserts;
  auto text = Make(kName, Text("x"));
  text->GetInt32();
  auto number = Make(kRecId);
  number->SetString("1");
  QX_String out;
  number->GetAsString(out, false);
  number->Compare(*text);
  // One each for reading a text as int32, setting a text on an int32, reading an int32 as text
  // without conversion, and comparing an int32 with a text.
  EXPECT_EQ(asserts.Count(), 4u);
  // Dates pass for the int32 accessors and for GetString.
  auto when = Make(kWhen, [](QX_FieldValue& v) { v.SetInt32(86400); });
  EXPECT_STREQ(when->GetString().c_str(), "Fri 02 Jan 1970");
  EXPECT_EQ(when->GetInt32(), 86400);
  EXPECT_EQ(asserts.Count(), 4u);
}

// Searches start after the value found last; whatever the order of the
// searches and however the values were made, each finds its own field.
TEST(QX_Record, EveryOrderOfSearchesFindsEachFieldsOwnValue) {
  FixtureTable table(kEveryTable);
  std::vector<const QX_SchemaField*> fields;
  for (QX_SchemaFieldIter it = TestTable(kEveryTable)->FieldIter(); !it.Eof(); it.Next()) fields.push_back(it.Current());
  ASSERT_GE(fields.size(), 4u);
  const size_t n = fields.size();
  // The strided order steps by 3 and wraps: with 17 fields it goes 0, 3, 6 up to 15, then 1, 4 and
  // so on, reaching each index once. If the number of fields became a multiple of 3, it would
  // repeat a third of them and miss the rest.
  std::vector<size_t> forward, backward, strided;
  for (size_t i = 0; i < n; i++) {
    forward.push_back(i);
    backward.push_back(n - 1 - i);
    strided.push_back((i * 3) % n);
  }
  // FieldNew keeps values in the order they are made, whereas FieldBySchemaField puts each one it
  // makes in front, so the two passes search lists that run in opposite directions.
  for (const auto& made_by_new : {true, false}) {
    QX_Record record(&table);
    std::vector<QX_FieldValue*> made;
    for (const QX_SchemaField* field : fields)
      made.push_back(made_by_new ? record.FieldNew(field) : record.FieldBySchemaField(field, true));
    // The second forward run starts where the strided one left the search, at index 14 of 17, and
    // so has to wrap round to find index 0.
    for (const auto* order : {&forward, &backward, &strided, &forward}) {
      for (size_t i : *order) {
        SCOPED_TRACE(QXU_Format("%s, field %d", made_by_new ? "new" : "on demand", static_cast<int>(i)).c_str());
        EXPECT_EQ(record.FieldBySchemaField(fields[i]), made[i]);
      }
    }
    std::vector<int32_t> held, expected;
    for (QX_RecordFieldIter it = record.FieldIter(); !it.Eof(); it.Next()) held.push_back(it.Current()->SchemaField()->Id());
    for (const QX_SchemaField* field : fields) expected.push_back(field->Id());
    if (!made_by_new) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
    // This frees the value found last, so the search position must be reset with it, or the next
    // lookup would start from freed memory.
    record.DeleteFields();
    EXPECT_EQ(record.FieldBySchemaField(fields[0]), nullptr);
    QX_FieldValue* again = record.FieldNew(fields[1]);
    EXPECT_EQ(record.FieldBySchemaField(fields[1]), again);
    EXPECT_EQ(record.FieldBySchemaField(fields[2]), nullptr);
  }
}

// A record filled a field at a time, with a value of a field of another
// table, is given every field of its own in schema order; the values it held
// stay (the same objects), the other table's value goes last.
TEST(QX_Record, HoldingEveryFieldPutsThemInSchemaOrderAndKeepsTheValuesHeld) {
  FixtureTable table(kEveryTable);
  QX_Record record(&table);
  QX_FieldValue* count = record.FieldById(kRecId, true);
  QX_FieldValue* name = record.FieldById(kName, true);
  // AddField hands the value over to the record, which frees it later, and puts it in front. That
  // is why the first value of the iterator below is this one.
  record.AddField(QX_FieldValue::Create(TestField(602)));  // of the small table
  QX_FieldValue* outside = record.FieldIter().Current();
  ASSERT_NE(count, nullptr);
  ASSERT_NE(name, nullptr);
  count->SetInt32(42);
  name->SetString("Ann");
  std::vector<int32_t> expected;
  for (QX_SchemaFieldIter it = TestTable(kEveryTable)->FieldIter(); !it.Eof(); it.Next()) expected.push_back(it.Current()->Id());
  expected.push_back(602);
  // The second pass finds every value in place already and must neither reorder them nor make new
  // ones.
  for (int pass = 0; pass < 2; pass++) {
    record.HoldEveryField(TestTable(kEveryTable));
    std::vector<int32_t> held;
    for (QX_RecordFieldIter it = record.FieldIter(); !it.Eof(); it.Next()) held.push_back(it.Current()->SchemaField()->Id());
    EXPECT_EQ(held, expected);
    EXPECT_EQ(record.FieldById(kRecId), count);
    EXPECT_EQ(record.FieldBySchemaField(TestField(kName)), name);
    EXPECT_EQ(record.FieldBySchemaField(TestField(602)), outside);
    EXPECT_EQ(count->GetInt32(), 42);
    EXPECT_STREQ(name->GetString().c_str(), "Ann");
  }
}

// An empty record given every field, or some, makes their values together
// (a record read from a table does, once per read); whatever happens to the
// record afterwards - values set, one added, the fields deleted and made
// again one at a time or whole - every value and block is freed exactly
// once, and each value still behaves as a value of its own field.
TEST(QX_Record, ValuesMadeTogetherAreFreedExactlyOnceThroughLaterChanges) {
  FixtureTable table(kEveryTable);
  const char* const long_text = "a text too long for any string kept inline, set into a value made in the "
                                "block so that its characters are a block of their own";
  // Read after the table is built, and the table outlives the second reading, so its memory counts
  // the same in both. The inner blocks below end each record before that second reading.
  const QX_MemStats before = QXU_MemGetStats();
  // A failed ASSERT in here leaves only the lambda, not the test. The long text and the blob give
  // the values storage of their own, which DeleteFields or the destructor then has to free along
  // with them.
  auto check_every = [&](QX_Record& record) {
    std::vector<QX_FieldValue*> seen;
    for (QX_SchemaFieldIter it = TestTable(kEveryTable)->FieldIter(); !it.Eof(); it.Next()) {
      QX_FieldValue* value = record.FieldBySchemaField(it.Current());
      ASSERT_NE(value, nullptr) << it.Current()->Name().c_str();
      EXPECT_EQ(value->SchemaField(), it.Current());
      EXPECT_EQ(std::count(seen.begin(), seen.end(), value), 0);
      seen.push_back(value);
    }
    // A decimal field needs its own class even when made together with the others, or the cast
    // below would be wrong.
    EXPECT_TRUE(record.FieldById(kAmount)->IsType("QX_FieldValueFloat"));
    record.FieldById(kName)->SetString(long_text);
    record.FieldById(kCount)->SetUInt32(7);
    record.FieldById(kData)->GetBlob()->WriteAt(0, long_text, static_cast<int32_t>(strlen(long_text)));
    static_cast<QX_FieldValueFloat*>(record.FieldById(kAmount))->SetParts(1, 5);
    EXPECT_STREQ(record.FieldById(kName)->GetString().c_str(), long_text);
    EXPECT_EQ(record.FieldById(kCount)->GetUInt32(), 7u);
  };
  {
    QX_Record record(&table);
    record.HoldEveryField(TestTable(kEveryTable));
    check_every(record);
    // A value made by itself joins those made together, so DeleteFields has to free both kinds in
    // one go.
    record.AddField(QX_FieldValue::Create(TestField(602)));
    record.DeleteFields();
    EXPECT_FALSE(record.HasFields());
    // Made again one at a time, then whole again over values already held.
    record.FieldById(kName, true)->SetString("one");
    record.FieldById(kRecId, true)->SetInt32(3);
    record.HoldEveryField(TestTable(kEveryTable));
    check_every(record);
    record.DeleteFields();
    record.HoldEveryField(TestTable(kEveryTable));
    check_every(record);
  }
  {
    // Some fields, in an order of their own (a key record's), one of
    // another table among them; given again, none is made twice.
    QX_Record record(&table);
    const std::vector<const QX_SchemaField*> fields = {TestField(kQty), TestField(kName), TestField(602),
                                                       TestField(kRecId)};
    for (int pass = 0; pass < 2; pass++) {
      record.HoldFields(fields);
      std::vector<const QX_SchemaField*> held;
      for (QX_RecordFieldIter it = record.FieldIter(); !it.Eof(); it.Next()) held.push_back(it.Current()->SchemaField());
      EXPECT_EQ(held, fields);
    }
    EXPECT_TRUE(record.FieldById(kQty)->IsType("QX_FieldValueFloat"));
    record.FieldById(kName)->SetString(long_text);
    record.HoldEveryField(TestTable(kEveryTable));
    check_every(record);
  }
  {
    // Made whole, then left to the record's destructor.
    QX_Record record(&table);
    record.HoldEveryField(TestTable(kEveryTable));
    check_every(record);
  }
  // Compared with the first reading and not with zero, since memory held before the test counts
  // too. A block left behind raises the outstanding count and bytes; one freed twice raises
  // doubleFrees.
  const QX_MemStats after = QXU_MemGetStats();
  EXPECT_EQ(after.outstandingCount, before.outstandingCount);
  EXPECT_EQ(after.outstandingBytes, before.outstandingBytes);
  EXPECT_EQ(after.doubleFrees, before.doubleFrees);
  EXPECT_EQ(after.corruptBlocks, before.corruptBlocks);
  EXPECT_EQ(after.bufferOverruns, before.bufferOverruns);
}

TEST(QX_Record, FieldsAreMadeOnDemandOnce) {
  FixtureTable table(kEveryTable);
  QX_Record record(&table);
  EXPECT_EQ(record.FieldById(kRecId), nullptr);
  QX_FieldValue* id = record.FieldById(kRecId, true);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(record.FieldById(kRecId, true), id);
  EXPECT_EQ(record.FieldBySchemaField(TestField(kRecId)), id);
  // Names are matched without regard to case, both for finding a value and for making one.
  EXPECT_EQ(record.FieldFind("recid"), id);
  QX_FieldValue* amount = record.FieldFind("AMOUNT", true);
  ASSERT_NE(amount, nullptr);
  EXPECT_TRUE(amount->IsType("QX_FieldValueFloat"));
  EXPECT_EQ(record.SchemaTable(), TestTable(kEveryTable));

  std::vector<int> held;
  for (QX_RecordFieldIter it = record.FieldIter(); !it.Eof(); it.Next())
    held.push_back(it.Current()->SchemaField()->Id());
  // Amount was made after RecId and comes first, because a value made on demand goes to the front.
  EXPECT_EQ(held, (std::vector<int>{kAmount, kRecId}));

  id->SetInt32(5);
  // Clearing resets the values but keeps the objects, so id may still be read; after DeleteFields
  // it must not be.
  record.ClearFields();
  EXPECT_EQ(id->GetInt32(), 0);
  record.DeleteFields();
  EXPECT_EQ(record.FieldById(kRecId), nullptr);

  // Without a table only the schema field can make a value.
  QX_Record loose;
  EXPECT_NE(loose.FieldBySchemaField(TestField(kName), true), nullptr);
  AssertCapture asserts;
  // An id is looked up through the record's table, so this call fails for want of a table, and the
  // next one because its table has no field 999. Both return null after their assertion.
  EXPECT_EQ(loose.FieldById(kRecId, true), nullptr);
  EXPECT_EQ(record.FieldById(999, true), nullptr);
  EXPECT_EQ(asserts.Expressions(), (std::vector<std::string>{"schema_table != NULL", "schema_field != NULL"}));
}

}  // namespace
