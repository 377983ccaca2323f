/*
 * Checks how records are turned into stored bytes and back, and that damaged bytes are refused
 * through the status. FillEvery sets up a record, Encode writes it out, and kEveryBytes holds the
 * result expected byte for byte. The tests for partial, truncated and impossible bodies take
 * kEveryBytes as input, so a change of field order or width in the Every table has to be made
 * there, and in the fixed offsets of ImpossibleValuesFailCleanly. GuardedBody sets damaged bodies
 * against an inaccessible page.
 */
#include "QX_Buffer.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "RecordFixture.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Also checks that RecordSize predicts the exact number of bytes written, so each test that
// encodes tests the sizing too. The bytes are copied out because the buffer ends with this call.
Bytes Encode(int table_id, QX_Record& record) {
  QX_Buffer buffer;
  EXPECT_TRUE(QX_DbUtility::RecordToBuffer(TestTable(table_id), &record, buffer));
  EXPECT_EQ(buffer.Length(), QX_DbUtility::RecordSize(TestTable(table_id), &record));
  return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

// Makes the value if the record does not hold it yet. The cast is unchecked, so field_id must name
// a field whose value is a QX_FieldValueFloat, such as kAmount.
QX_FieldValueFloat& Fixed(QX_Record& record, int field_id) {
  return static_cast<QX_FieldValueFloat&>(*record.FieldById(field_id, true));
}

// A record of the Every table with a value in every field but At and Tenths.
void FillEvery(QX_Record& r) {
  r.FieldById(kRecId, true)->SetInt32(0x01020304);
  r.FieldById(kName, true)->SetString("Hi");
  r.FieldById(kInitial, true)->SetChar('A');
  r.FieldById(kCode, true)->SetUChar(0xC8);
  r.FieldById(kSmall, true)->SetInt16(-2);
  r.FieldById(kPort, true)->SetUInt16(0x1234);
  r.FieldById(kCount, true)->SetUInt32(0xA0B0C0D0u);
  r.FieldById(kRatio, true)->SetDouble(1.0);
  // The halves must agree in sign: -3 and -5 with two decimals is -3.05, not -3.5.
  Fixed(r, kAmount).SetParts(-3, -5);
  r.FieldById(kQty, true);  // held, without a number
  r.FieldById(kWhen, true)->SetInt32(86400);
  r.FieldById(kStamp, true)->SetInt32(1);
  r.FieldById(kFlag, true)->SetBool(false);
  r.FieldById(kData, true)->GetBlob()->WriteAt(0, "xyz", 3);
  Fixed(r, kMilli).SetParts(0, 7);
}

// The 17 fields stand in schema order without padding or markers, so an offset follows from the
// sizes before it: Amount starts at 25, the length of Data at 54, and the whole is 77 bytes. Byte
// order differs by type: the int32 and uint32 fields are big-endian, the 16-bit ones and the
// double little-endian. Inserting a byte moves the offsets other tests patch.
const Bytes kEveryBytes = {
    0x01, 0x02, 0x03, 0x04,                          // RecId, int32 big-endian
    0x48, 0x69, 0x00,                                // Name "Hi" and its NUL
    0x41,                                            // Initial
    0xC8,                                            // Code
    0xFE, 0xFF,                                      // Small -2, int16 little-endian
    0x34, 0x12,                                      // Port, uint16 little-endian
    0xA0, 0xB0, 0xC0, 0xD0,                          // Count, uint32 big-endian
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // Ratio 1.0, double as x86 keeps it
    0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xFB,  // Amount -3.05: major, minor big-endian
    0xB6, 0x69, 0xFD, 0x2E, 0xB6, 0x69, 0xFD, 0x2E,  // Qty without a number
    0x00, 0x01, 0x51, 0x80,                          // When 86400
    0x00, 0x00, 0x00, 0x00,                          // At, not held
    0x00, 0x00, 0x00, 0x01,                          // Stamp 1
    0x30,                                            // Flag false
    0x00, 0x00, 0x00, 0x03, 0x78, 0x79, 0x7A,        // Data: length, bytes
    0xB6, 0x69, 0xFD, 0x2E, 0xB6, 0x69, 0xFD, 0x2E,  // Tenths, not held
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07,  // Milli 0.007
};

TEST(QX_DbUtility, SmallRecordsEncodeToTheirGoldenBytes) {
  FixtureTable small_table(kSmallTable);
  QX_Record r(&small_table);
  // Nothing is held yet: four zero bytes for the number, a lone NUL for the text, '0' (0x30) for
  // the flag and two zero bytes.
  EXPECT_EQ(Encode(kSmallTable, r), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00}));
  r.FieldById(601, true)->SetInt32(7);
  r.FieldById(602, true)->SetString("ab");
  r.FieldById(603, true)->SetBool(true);
  r.FieldById(604, true)->SetInt16(0x0102);
  EXPECT_EQ(Encode(kSmallTable, r), (Bytes{0x00, 0x00, 0x00, 0x07, 0x61, 0x62, 0x00, 0x31, 0x02, 0x01}));

  FixtureTable fixed_table(kFixedTable);
  QX_Record f(&fixed_table);
  EXPECT_EQ(Encode(kFixedTable, f), (Bytes{0xB6, 0x69, 0xFD, 0x2E, 0xB6, 0x69, 0xFD, 0x2E}));
  Fixed(f, 701).SetParts(12, 50);
  EXPECT_EQ(Encode(kFixedTable, f), (Bytes{0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x32}));
}

TEST(QX_DbUtility, EveryTypeEncodesToGoldenBytesAndDecodesBack) {
  FixtureTable table(kEveryTable);
  QX_Record record(&table);
  FillEvery(record);
  EXPECT_EQ(Encode(kEveryTable, record), kEveryBytes);
  // Every field holds a value for the round trip.
  record.FieldById(kAt, true)->SetInt32(3600);
  Fixed(record, kTenths).SetParts(4, 5);
  Bytes bytes = Encode(kEveryTable, record);

  QX_Buffer buffer;
  buffer.WriteAt(0, bytes.data(), static_cast<int32_t>(bytes.size()));
  QX_Status status;
  QX_Record decoded(&table);
  ASSERT_TRUE(QX_DbUtility::RecordFromBuffer(status, TestTable(kEveryTable), &decoded, buffer));
  ASSERT_TRUE(status.Ok());
  for (QX_SchemaFieldIter it = TestTable(kEveryTable)->FieldIter(); !it.Eof(); it.Next()) {
    QX_FieldValue* got = decoded.FieldBySchemaField(it.Current());
    ASSERT_NE(got, nullptr) << it.Current()->Name().c_str();
    QX_FieldValue* want = record.FieldBySchemaField(it.Current(), true);
    // Compare is lenient: it ignores the case of text and tiny differences between doubles, so a
    // result of 0 does not prove equal bytes. Encoding the decoded record at the end of the test
    // does.
    EXPECT_EQ(got->Compare(*want), 0) << it.Current()->Name().c_str();
  }
  EXPECT_EQ(decoded.FieldById(kAt)->GetInt32(), 3600);
  EXPECT_EQ(Fixed(decoded, kTenths).Minor(), 5);
  EXPECT_EQ(Fixed(decoded, kAmount).Major(), -3);
  EXPECT_EQ(Fixed(decoded, kAmount).Minor(), -5);
  EXPECT_TRUE(Fixed(decoded, kQty).IsNaN());
  EXPECT_EQ(decoded.FieldById(kCount)->GetUInt32(), 0xA0B0C0D0u);
  EXPECT_EQ(Encode(kEveryTable, decoded), bytes);
}

// Index searches decode only the key fields of a record: every other field,
// of whatever type, is stepped over exactly, and a body cut short anywhere
// fails as damaged.
TEST(QX_DbUtility, DecodingSomeFieldsStepsOverTheOthersOfEveryType) {
  FixtureTable table(kEveryTable);
  QX_Record full(&table);
  QX_Status status;
  const uint8_t* body = kEveryBytes.data();
  const uint8_t* end = body + kEveryBytes.size();
  ASSERT_TRUE(QX_DbUtility::RecordFromBytes(status, TestTable(kEveryTable), &full, body, end, nullptr));
  // The ids in each case follow schema order, because the values held afterwards are compared with
  // them in turn. The cases take the last field alone, the two of variable length, three far
  // apart, and none.
  const std::vector<std::vector<int>> cases = {{kMilli}, {kName, kData}, {kRecId, kStamp, kTenths}, {}};
  for (const std::vector<int>& ids : cases) {
    std::vector<const QX_SchemaField*> only;
    for (int id : ids) only.push_back(TestField(id));
    SCOPED_TRACE(ids.empty() ? -1 : ids.front());
    QX_Record some(&table);
    const uint8_t* pos = nullptr;
    // An empty list is not the same as no list: it decodes no field but still walks the whole
    // body, while leaving the argument out decodes every field.
    ASSERT_TRUE(QX_DbUtility::RecordFromBytes(status, TestTable(kEveryTable), &some, body, end, &pos, &only));
    EXPECT_EQ(pos, end);
    std::vector<int> held;
    for (QX_RecordFieldIter it = some.FieldIter(); !it.Eof(); it.Next()) {
      held.push_back(it.Current()->SchemaField()->Id());
      EXPECT_EQ(it.Current()->Compare(*full.FieldBySchemaField(it.Current()->SchemaField())), 0);
    }
    EXPECT_EQ(held, ids);
  }
  // With only the last field wanted, a cut falls either in a field being stepped over or in Milli
  // itself. A cut at 59 leaves Data claiming 3 bytes with 1 present.
  const std::vector<const QX_SchemaField*> last = {TestField(kMilli)};
  for (size_t cut = 0; cut < kEveryBytes.size(); cut++) {
    QX_Status cut_status;
    QX_Record some(&table);
    EXPECT_FALSE(QX_DbUtility::RecordFromBytes(cut_status, TestTable(kEveryTable), &some, body, body + cut, nullptr,
                                               &last))
        << cut;
    EXPECT_NE(strstr(cut_status.Description().c_str(), "is damaged"), nullptr) << cut;
  }
}

TEST(QX_DbUtility, DecodingOverwritesHeldValuesAndKeepsOthers) {
  FixtureTable table(kSmallTable);
  QX_Record record(&table);
  record.FieldById(602, true)->SetString("old");
  QX_FieldValue* foreign = record.FieldBySchemaField(TestField(kName), true);
  foreign->SetString("other table");
  // The number 9, "new" with its NUL, a flag byte and 5 as a little-endian int16: 11 bytes, all of
  // which must be consumed.
  const uint8_t body[] = {0x00, 0x00, 0x00, 0x09, 'n', 'e', 'w', 0x00, 'Y', 0x05, 0x00};
  QX_Status status;
  const uint8_t* pos = nullptr;
  ASSERT_TRUE(
      QX_DbUtility::RecordFromBytes(status, TestTable(kSmallTable), &record, body, body + sizeof body, &pos));
  EXPECT_EQ(pos, body + sizeof body);
  EXPECT_EQ(record.FieldById(601)->GetInt32(), 9);
  EXPECT_STREQ(record.FieldById(602)->GetString().c_str(), "new");
  EXPECT_FALSE(record.FieldById(603)->GetBool());  // any byte but '1' is false
  EXPECT_EQ(record.FieldById(604)->GetInt16(), 5);
  EXPECT_STREQ(foreign->GetString().c_str(), "other table");
}

// A scan decodes record after record into one record, writing each string
// into the characters the value already has: a copy taken of an earlier
// value must keep its text, whatever the next body holds.
TEST(QX_DbUtility, DecodingAgainLeavesCopiesOfEarlierStringsAsTheyWere) {
  FixtureTable table(kSmallTable);
  QX_Record record(&table);
  // The lengths shrink, grow and drop to zero, so names are written over both longer and shorter
  // ones. If "second" were written into characters still shared with the first copy, copies[0]
  // would show it.
  const char* const names[] = {"first name", "second", "a much longer third name", "", "x", "fifth one"};
  std::vector<QX_String> copies;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Bytes body = {0x00, 0x00, 0x00, 0x01};
    body.insert(body.end(), name, name + strlen(name) + 1);
    body.insert(body.end(), {'1', 0x00, 0x00});
    QX_Status status;
    ASSERT_TRUE(QX_DbUtility::RecordFromBytes(status, TestTable(kSmallTable), &record, body.data(),
                                              body.data() + body.size(), nullptr));
    EXPECT_STREQ(record.FieldById(602)->GetString().c_str(), name);
    copies.push_back(record.FieldById(602)->GetString());
    for (size_t i = 0; i < copies.size(); i++) EXPECT_STREQ(copies[i].c_str(), names[i]) << "copy " << i;
  }
}

// Bodies that are cut short or hold impossible values fail through the
// status. Each is placed so that it ends where an inaccessible page begins:
// a read past the end would crash the test.
class GuardedBody {
 public:
  GuardedBody() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    mPage = info.dwPageSize;
    // Both pages come from one allocation and so lie side by side. Only the second loses access,
    // which puts the guard directly after the last writable byte.
    mBase = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * mPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    mOk = mBase && VirtualProtect(mBase + mPage, mPage, PAGE_NOACCESS, &old);
  }
  ~GuardedBody() {
    if (mBase) VirtualFree(mBase, 0, MEM_RELEASE);
  }
  bool Ok() const { return mOk; }
  // The bytes copied to end right at the guard page.
  const uint8_t* Place(const uint8_t* bytes, size_t n) {
    // Needs Ok() and an n of at most one page, or start would fall before mBase. With n of 0 it
    // equals End(), an empty body. Bodies share the page, so placing another can overwrite the
    // last.
    uint8_t* start = mBase + mPage - n;
    if (n) memcpy(start, bytes, n);
    return start;
  }
  const uint8_t* End() const { return mBase + mPage; }

 private:
  uint8_t* mBase = nullptr;
  DWORD mPage = 0;
  bool mOk = false;
};

TEST(QX_DbUtility, EveryTruncatedPrefixFailsCleanly) {
  GuardedBody guard;
  ASSERT_TRUE(guard.Ok());
  FixtureTable table(kEveryTable);
  // From an empty body up to 76 of the 77 bytes, so cuts fall on the boundaries between fields as
  // well as inside each field wider than a byte.
  for (size_t n = 0; n < kEveryBytes.size(); ++n) {
    const uint8_t* body = guard.Place(kEveryBytes.data(), n);
    QX_Record record(&table);
    QX_Status status;
    const uint8_t* pos = nullptr;
    EXPECT_FALSE(QX_DbUtility::RecordFromBytes(status, TestTable(kEveryTable), &record, body, guard.End(), &pos))
        << n;
    EXPECT_FALSE(status.Ok()) << n;
    EXPECT_NE(std::string(status.Description().c_str()).find("Record of table 'Every' is damaged"),
              std::string::npos)
        << n;
    EXPECT_LE(pos, guard.End()) << n;
  }
  // The complete body decodes in the same place, which shows that the failures above come from the
  // cut and not from the guard page.
  const uint8_t* body = guard.Place(kEveryBytes.data(), kEveryBytes.size());
  QX_Record record(&table);
  QX_Status status;
  EXPECT_TRUE(QX_DbUtility::RecordFromBytes(status, TestTable(kEveryTable), &record, body, guard.End(), nullptr));
}

TEST(QX_DbUtility, ImpossibleValuesFailCleanly) {
  GuardedBody guard;
  ASSERT_TRUE(guard.Ok());
  Bytes blob_too_long = kEveryBytes;
  blob_too_long[57] = 0x40;  // Data claims 64 bytes where 19 remain
  Bytes negative_blob = kEveryBytes;
  // Offset 54 is the top byte of the big-endian length, so 0x80 sets its sign bit.
  negative_blob[54] = 0x80;
  Bytes mixed_signs = kEveryBytes;
  // Offsets 29 to 32 hold the minor half of Amount; the major half before them stays -3.
  mixed_signs[29] = 0x00, mixed_signs[30] = 0x00, mixed_signs[31] = 0x00, mixed_signs[32] = 0x05;  // -3 and +5
  struct Case {
    const char* what;
    Bytes bytes;
    const char* field;
  } cases[] = {
      {"blob longer than the body", blob_too_long, "'Data'"},
      {"negative blob length", negative_blob, "'Data'"},
      {"decimal halves of opposite sign", mixed_signs, "'Amount'"},
  };
  FixtureTable table(kEveryTable);
  for (const Case& c : cases) {
    const uint8_t* body = guard.Place(c.bytes.data(), c.bytes.size());
    QX_Record record(&table);
    QX_Status status;
    EXPECT_FALSE(QX_DbUtility::RecordFromBytes(status, TestTable(kEveryTable), &record, body, guard.End(), nullptr))
        << c.what;
    EXPECT_NE(std::string(status.Description().c_str()).find(c.field), std::string::npos)
        << c.what << ": " << status.Description().c_str();
  }
}

TEST(QX_DbUtility, SizesCountMissingFieldsAsTheirEmptyEncoding) {
  FixtureTable table(kEveryTable);
  QX_Record record(&table);
  // 4 + 1 + 1 + 1 + 2 + 2 + 4 + 8 + 8 + 8 + 4 + 4 + 4 + 1 + 4 + 8 + 8
  EXPECT_EQ(QX_DbUtility::RecordSize(TestTable(kEveryTable), &record), 72);
  // Sizing and writing a held blob without storage gives it none.
  QX_FieldValue* data = record.FieldById(kData, true);
  Encode(kEveryTable, record);
  EXPECT_TRUE(data->IsEmpty());
  data->GetBlob()->WriteAt(0, "12345", 5);
  record.FieldById(kName, true)->SetString("four");
  // Text and blob add only their contents, since the NUL and the length are already in the 72: 81
  // bytes in all.
  EXPECT_EQ(QX_DbUtility::RecordSize(TestTable(kEveryTable), &record), 72 + 5 + 4);
}

TEST(QX_DbUtility, PrimitivesRefuseToRunPastTheEnd) {
  uint8_t room[6] = {};
  uint8_t* w = room;
  const uint8_t* end = room + sizeof room;
  EXPECT_TRUE(QX_DbUtility::PutInt32(w, end, 0x11223344));
  EXPECT_EQ(room[0], 0x44);  // little-endian primitive
  EXPECT_TRUE(QX_DbUtility::PutString(w, end, "a"));
  {
    AssertCapture asserts;
    // The six bytes are full: four for the number, two for "a" and its NUL. Refusing raises an
    // assertion and leaves w in place.
    EXPECT_FALSE(QX_DbUtility::PutByte(w, end, 1));
    EXPECT_EQ(asserts.Count(), 1u);
  }
  EXPECT_EQ(w, end);

  const uint8_t unterminated[] = {'a', 'b'};
  const uint8_t* r = unterminated;
  QX_String text = "kept";
  // Without a NUL inside the range the call fails and changes neither the reading position nor the
  // text.
  EXPECT_FALSE(QX_DbUtility::GetString(r, unterminated + 2, text));
  EXPECT_EQ(r, unterminated);
  EXPECT_STREQ(text.c_str(), "kept");
}

TEST(QX_DbUtility, RecordToTextJoinsDisplayTexts) {
  FixtureTable table(kSmallTable);
  QX_Record record(&table);
  record.FieldById(601, true)->SetInt32(12);
  record.FieldById(602, true)->SetString("Ann");
  QX_String text;
  // With names on, each entry reads name(value). Flag and Small were never set and still appear,
  // as 0.
  QX_DbUtility::RecordToText(text, TestTable(kSmallTable), &record, true, false, '|');
  EXPECT_STREQ(text.c_str(), "RecId(12)|Name(Ann)|Flag(0)|Small(0)");
  // The fifth argument takes over the separator: lines end in CR LF and the space passed in is not
  // used.
  QX_DbUtility::RecordToText(text, TestTable(kSmallTable), &record, false, true, ' ');
  EXPECT_STREQ(text.c_str(), "12\r\nAnn\r\n0\r\n0");
}

}  // namespace
