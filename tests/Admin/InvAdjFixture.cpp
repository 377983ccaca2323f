/*
 * Builds the company that the inventory adjustment cases work on, and reads its tables back
 * without going through the review code. SetUp registers the company and two users and keeps the
 * database path in mDb, which the Add methods and the readers then share. Each Add method draws a
 * record id, fills a new record by numeric field id and returns the id, so items and counts have
 * to exist before the lines that refer to them. Lines and CountIds walk the tables themselves,
 * which lets a case check what was really stored.
 */
#include "InvAdjFixture.h"

#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "DemoSeed.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Takes the id from the database's control record, with no table named, so items, counts and lines
// draw from one source. On failure it records the failure and gives -1.
int32_t NextRecId(const QX_Path& db) {
  QX_Status status;
  AP_ControlRec control(SvrSchema);
  control.Open(status, db);
  const int32_t id = status.Ok() ? control.NextRecId(status) : -1;
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return id;
}

// Opens the table ordered by the given index. The callers here pass the record id's index, whose
// number is also that of the record id field.
QX_Ref<QX_Recordset> Table(const QX_Path& db, int32_t tableId, int32_t indexId) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, SvrSchema.FindTable(tableId), indexId);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return rs;
}

}  // namespace

// The base SetUp has to come first because mRegistry is used right after it. The registry value is
// set before the application runs, and the path comes last because it needs mCompany.
void InvAdjFixture::SetUp() {
  PrivateAdminTest::SetUp();
  mRegistry->Set("Server_AutoStart", "0");
  RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);
  QX_Status status;
  const QX_Path folder = PTH_ProgramFolder();
  mCompany = DemoAddCompany(status, folder, "Alpha", QX_Path("C:\\QB\\Alpha.QBW"), 3, 1, 0);
  mRep1 = DemoAddUser(status, folder, "Rep1", 1, mCompany);
  mAnne = DemoAddUser(status, folder, "Anne", 2, mCompany);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  mDb = PTH_CompanyDbPath(status, mCompany);
}

// Items come first, then each count ahead of its lines, since a line stores both ids. Bolts is
// counted in both counts, 4 + 5 = 9; Nuts and Paint get no line, which leaves them out of the
// review by default.
void InvAdjFixture::AddShop() {
  mBolts = AddItem({kItem, "I-1", "Bolts", "10", true, "Hex\tbolts", "B-100"});
  mNuts = AddItem("I-2", "Nuts", "3");
  mPaint = AddItem({kNonInventory, "N-1", "Paint", "", true, "Red", ""});
  mDevA = AddItem("", "DevA", "0");
  mDevB = AddItem("", "DevB", "0");
  mCount1 = AddCount(mRep1, 1078498800);
  AddLine(mCount1, mBolts, 4);
  AddLine(mCount1, mDevA, 1);
  AddLine(mCount1, mDevB, 2);
  mCount2 = AddCount(mAnne, 1078498800);
  AddLine(mCount2, mBolts, 5);
}

// The item tables share a layout, so most fields are found by their distance from the table's
// number: the record id is 2901 for table 2900 and 3501 for table 3500.
int32_t InvAdjFixture::AddItem(const ItemSpec& spec) {
  const int32_t t = spec.table;
  const int32_t recId = NextRecId(mDb);
  QX_Ref<QX_Recordset> rs = Table(mDb, t, t + 1);
  QX_Status status;
  rs->AddNew(status);
  rs->GetFieldById(t + 1)->SetInt32(recId);
  rs->GetFieldById(t + 5)->SetString(spec.listId.c_str());
  rs->GetFieldById(t + 9)->SetString(spec.barcode.c_str());
  // The short name is what follows the last colon: "Tools:Saws" gives "Saws", and a name without a
  // colon is taken whole.
  const size_t colon = spec.fullName.rfind(':');
  rs->GetFieldById(t + 10)->SetString(spec.fullName.substr(colon == std::string::npos ? 0 : colon + 1).c_str());
  rs->GetFieldById(t + 11)->SetString(spec.fullName.c_str());
  rs->GetFieldById(t + 12)->SetBool(spec.active);
  rs->GetFieldById(t + 15)->SetInt32(spec.sublevel);
  // The description breaks the common layout: 2920 for kItem, but 3521 for table 3500. Only kItem
  // stores a quantity on hand; for other tables spec.qoh is ignored.
  rs->GetFieldById(t == kItem ? 2920 : t + 21)->SetString(spec.desc.c_str());
  if (t == kItem) rs->GetFieldById(2933)->SetString(spec.qoh.c_str());
  rs->Update(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return recId;
}

// The date is in seconds since 1970 UTC: 1078498800 is 5 March 2004, 15:00 UTC. The user is stored
// by record id, not by name.
int32_t InvAdjFixture::AddCount(int32_t userRecId, int32_t txnDate) {
  const int32_t recId = NextRecId(mDb);
  QX_Ref<QX_Recordset> rs = Table(mDb, 7150, 7151);
  QX_Status status;
  rs->AddNew(status);
  rs->GetFieldById(7151)->SetInt32(recId);
  rs->GetFieldById(7154)->SetInt32(16);
  rs->GetFieldById(7161)->SetInt32(txnDate);
  rs->GetFieldById(7163)->SetInt32(userRecId);
  rs->Update(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return recId;
}

// The count's id in field 7208 is what makes this a counted line; a review line has 0 there.
int32_t InvAdjFixture::AddLine(int32_t countRecId, int32_t itemRecId, double quantity) {
  const int32_t recId = NextRecId(mDb);
  QX_Ref<QX_Recordset> rs = Table(mDb, 7200, 7201);
  QX_Status status;
  rs->AddNew(status);
  rs->GetFieldById(7201)->SetInt32(recId);
  rs->GetFieldById(7204)->SetInt32(16);
  rs->GetFieldById(7208)->SetInt32(countRecId);
  rs->GetFieldById(7211)->SetInt32(itemRecId);
  rs->GetFieldById(7213)->SetInt32(1078498800);
  rs->GetFieldById(7217)->SetDouble(quantity);
  rs->GetFieldById(7219)->SetBool(true);
  rs->Update(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return recId;
}

// Do not reuse the offsets of AddItem here: the name goes to offsets 9 and 10, whereas an item has
// its barcode at 9.
void InvAdjFixture::AddExpenseAccount(const char* listId, const char* name) {
  const int32_t recId = NextRecId(mDb);
  QX_Ref<QX_Recordset> rs = Table(mDb, 1100, 1101);
  QX_Status status;
  rs->AddNew(status);
  rs->GetFieldById(1101)->SetInt32(recId);
  rs->GetFieldById(1105)->SetString(listId);
  rs->GetFieldById(1109)->SetString(name);
  rs->GetFieldById(1110)->SetString(name);
  rs->GetFieldById(1113)->SetBool(true);
  rs->GetFieldById(1115)->SetInt32(7);
  rs->Update(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

std::vector<InvAdjFixture::Line> InvAdjFixture::Lines() {
  std::vector<Line> lines;
  QX_Ref<QX_Recordset> rs = Table(mDb, 7200, 7201);
  QX_Status status;
  // Testing both Bof and Eof ends the loop at once on an empty table. A failed move ends it too
  // and is reported after the loop.
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    // An empty quantity is read as 0 without asking the field for a number.
    QX_FieldValue* quantity = rs->GetFieldById(7217);
    lines.push_back({rs->GetFieldById(7201)->GetInt32(), rs->GetFieldById(7208)->GetInt32(),
                     rs->GetFieldById(7211)->GetInt32(), quantity->IsEmpty() ? 0 : quantity->GetDouble(),
                     rs->GetFieldById(7219)->GetBool()});
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return lines;
}

// A header of 0 marks a line that belongs to no count, which is how the review's own lines are
// told from counted ones.
std::vector<InvAdjFixture::Line> InvAdjFixture::ReviewLines() {
  std::vector<Line> review;
  for (const Line& line : Lines())
    if (line.header == 0) review.push_back(line);
  return review;
}

std::vector<int32_t> InvAdjFixture::CountIds() {
  std::vector<int32_t> ids;
  QX_Ref<QX_Recordset> rs = Table(mDb, 7150, 7151);
  QX_Status status;
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status))
    ids.push_back(rs->GetFieldById(7151)->GetInt32());
  return ids;
}

// Changes the company's own record in table 700, not its database at mDb. The first assertion has
// to precede the use of the recordset.
void InvAdjFixture::SetCompanyField(int32_t fieldId, const char* text) {
  QX_Status status;
  QX_Ref<QX_Recordset> company;
  RS_AdmRsForTableId(company, status, 700, mCompany);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  company->GetFieldById(fieldId)->SetString(text);
  company->Update(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

// Months count from 1, as SYSTEMTIME has them. Fields not set here, such as the milliseconds, stay
// 0, and the arguments are not checked for range.
QX_DateTime InvAdjFixture::LocalTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME when = {};
  when.wYear = static_cast<WORD>(year);
  when.wMonth = static_cast<WORD>(month);
  when.wDay = static_cast<WORD>(day);
  when.wHour = static_cast<WORD>(hour);
  when.wMinute = static_cast<WORD>(minute);
  when.wSecond = static_cast<WORD>(second);
  QX_DateTime time(0);
  time.SetSystemTime(when);
  return time;
}
