// The database check report over the administration database and the
// company and user databases its rows name: the framing lines, rows without
// a database, conflict rows with their decoded record versions, damage found
// in each kind of file with the administration database's own share, and
// card numbers that never show in full. The report and the administration
// database lie in the program folder, so the cases run in a private copy of
// this program.
#include "AP_DbCheck.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "DbDamage.h"
#include "PrivateProgram.h"
#include "QX_Buffer.h"
#include "QX_Db.h"
#include "QX_DbIndex.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_RecordCsv.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Most cases fill the databases through the fixture's helpers, let RunReport run the check and
// read the finished file back, and compare the resulting Outcome. The helpers' tables are released
// before the check starts, because RunReport also expects no open database once the check object
// is gone. Positions from Outcome::Find carry the order checks: an absent line gives -1 and so
// fails a comparison with an earlier one. The case of a report that cannot be written drives
// AP_DbCheck directly, and the masking case needs no database.
const int32_t kPayment = 8900;
const char kCard[] = "4111111111111234";
const char kMaskedCard[] = "************1234";

std::string Quote(const QX_Path& path) { return std::string("'") + path.c_str() + "'"; }

// The size test must come first: for a text shorter than end the subtraction would wrap round and
// compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What one run left behind: the results asked of the check object, and the report as it lay on
// disk. It is a plain copy, so it stays usable after the check object is destroyed.
struct Outcome {
  bool ok = false;
  std::string status;
  int32_t errors = 0;
  int32_t admin_errors = 0;
  // The report's bytes as read, line ends included; lines holds the same text split up, without
  // the line ends.
  std::string text;
  std::vector<std::string> lines;

  // The position of the first line that starts with prefix at or after from;
  // -1 when there is none.
  int Find(const std::string& prefix, int from = 0) const {
    // A line shorter than prefix compares unequal, and a start beyond the last line gives -1. from
    // is used as an index unchecked, so it must not be negative.
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
  }
  std::string Dump() const { return text + "\nstatus: " + status; }
};

// A payment record of the schema's table with a customer and a card number.
QX_Ref<QX_Record> Payment(const QX_Schema& schema, const char* customer, const char* card) {
  QX_SchemaTable* table = schema.FindTable(kPayment);
  QX_Ref<QX_Record> record(QX_NEW QX_Record);
  // The stored versions and the expected lines are both built by this function, so the fixed
  // number matches on both sides.
  record->FieldBySchemaField(table->FindField(kPayment + 1), true)->SetInt32(77);
  record->FieldBySchemaField(table->FindField(kPayment + 11), true)->SetString(customer);
  record->FieldBySchemaField(table->FindField(kPayment + 17), true)->SetString(card);
  return record;
}

// The dump line the report should show for a payment record version.
std::string VersionLine(const QX_Schema& schema, const char* customer) {
  QX_SchemaTable* table = schema.FindTable(kPayment);
  QX_Buffer csv;
  // The expected line is the CSV form of a record that already holds the masked number. A stored
  // record with the full number must therefore print exactly as if its card field had contained
  // the mask.
  QXU_RecordToCsv(table, Payment(schema, customer, kMaskedCard).Get(), ',', csv);
  // The buffer's length is passed along, so the text does not depend on a terminating zero.
  return "   <ReceivePayment> Record detail [" + std::string(reinterpret_cast<const char*>(csv.Data()), csv.Length()) +
         "]";
}

class AP_DbCheckInPrivateProgram : public ::testing::Test {
 protected:
  // Cleaning happens before a case rather than after it, so files left by an earlier or aborted
  // run cannot leak in, and the last case's files stay for inspection.
  void SetUp() override {
    EnsureAppSchemas();
    Clean();
  }
  // Also called inside a case that builds its databases several times. The result of Remove is not
  // looked at, so a failed removal does not show here.
  static void Clean() {
    for (const char* name : {"MelvarAdmin.krv", "MelvarDbCheckReport.txt", "Company.krv", "User.krv"})
      QX_File(Program(name), "").Remove();
  }

  static QX_Path Program(const char* name) { return PTH_ProgramFolder() + name; }

  static QX_Ref<QX_DbDbTable> Table(const QX_Schema& schema, int32_t table_id, const QX_Path& path) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, table_id, path);
    // EXPECT rather than ASSERT, because the fatal form of the macro cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return table;
  }

  static void AddCompany(int32_t rec_id, const char* name, const QX_Path& path) {
    // The temporary reference lives until the end of the statement, so the table stays open for
    // the insert and is let go right after it. An empty path makes a company row without a
    // database.
    InsertNamed(Table(SvrSchema, 700, PTH_MelvarAdminDbPath()).Get(), rec_id, {{708, name}, {705, path.c_str()}});
  }
  static void AddUser(int32_t rec_id, const char* name, const QX_Path& path) {
    // Users go into the same administration database as the companies, in table 300, with the name
    // in field 305 and the path in 306.
    InsertNamed(Table(SvrSchema, 300, PTH_MelvarAdminDbPath()).Get(), rec_id, {{305, name}, {306, path.c_str()}});
  }
  // Payments numbered from 1, each with a card number ending in its number.
  static void AddPayments(const QX_Schema& schema, const QX_Path& path, int count) {
    QX_Ref<QX_DbDbTable> table = Table(schema, kPayment, path);
    // The number is padded to four digits, so a count of 2 gives 4111111111110001 and
    // 4111111111110002, both 16 digits long. The damage case searches the report for these exact
    // strings.
    for (int i = 1; i <= count; ++i)
      InsertNamed(table.Get(), i, {{8911, "Customer"}, {8917, QXU_Format("411111111111%04d", i).c_str()}});
  }

  static Outcome RunReport() {
    Outcome outcome;
    {
      // The inner block destroys the check before the count of open databases is taken and before
      // the report is read.
      AP_DbCheck check;
      QX_Status status;
      check.Run(status);
      outcome.ok = status.Ok();
      outcome.status = status.Description().c_str();
      outcome.errors = check.ErrorCount();
      outcome.admin_errors = check.AdminErrorCount();
      EXPECT_TRUE(check.ReportPath() == Program("MelvarDbCheckReport.txt")) << check.ReportPath().c_str();
    }
    EXPECT_EQ(0, QX_Db::OpenCount()) << "the check leaves no database open";
    // Binary mode keeps the carriage returns in the text; they are taken off line by line below.
    std::ifstream in(Program("MelvarDbCheckReport.txt").c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Taking the string does not move the read position, so the loop below still sees the whole
    // report. A missing or empty report ends up as an empty text with no lines.
    outcome.text = text.str();
    std::string line;
    while (std::getline(text, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      outcome.lines.push_back(line);
    }
    return outcome;
  }
};

TEST_F(AP_DbCheckInPrivateProgram, CleanDatabasesGiveNoErrorsBetweenTheFramingLines) {
  AddCompany(1, "Acme", Program("Company.krv"));
  AddUser(2, "Ann", Program("User.krv"));
  AddPayments(SvrSchema, Program("Company.krv"), 2);
  AddPayments(UsrSchema, Program("User.krv"), 2);

  const Outcome outcome = RunReport();
  ASSERT_TRUE(outcome.ok) << outcome.Dump();
  EXPECT_EQ(0, outcome.errors) << outcome.Dump();
  EXPECT_EQ(0, outcome.admin_errors);
  // The fixed positions used below need this many lines; without the guard a short report would be
  // indexed past its end.
  ASSERT_GE(outcome.lines.size(), 6u) << outcome.Dump();
  EXPECT_EQ("  ", outcome.lines[0]);
  EXPECT_EQ(1, outcome.Find("Database Validation using private_tests v")) << outcome.Dump();
  // The rule under the title must be exactly as long as the title, whatever the version text adds
  // to it.
  EXPECT_EQ(std::string(outcome.lines[1].size(), '='), outcome.lines[2]);
  const int admin = outcome.Find("Checking Database File " + Quote(PTH_MelvarAdminDbPath()));
  const int company = outcome.Find("Checking Database File " + Quote(Program("Company.krv")));
  const int user = outcome.Find("Checking Database File " + Quote(Program("User.krv")));
  // The first check line stands at index 4, after the lines at 0 to 3. The search that starts at 5
  // in the next case builds on this.
  EXPECT_EQ(4, admin) << outcome.Dump();
  // Administration, then company, then user. Since admin is 4, a company line that is absent (-1)
  // fails here too.
  EXPECT_LT(admin, company);
  EXPECT_LT(company, user);
  EXPECT_EQ("  ", outcome.lines[outcome.lines.size() - 2]);
  EXPECT_EQ(0u, outcome.lines.back().find("Report completed ")) << outcome.lines.back();
  EXPECT_TRUE(EndsWith(outcome.lines.back(), ".  No errors detected.")) << outcome.lines.back();
}

TEST_F(AP_DbCheckInPrivateProgram, NoCompaniesAndNoUsersGiveTheAdministrationDatabaseOnly) {
  // Opening the table is enough to put the administration database in place after Clean; the
  // reference is dropped at once and no row is added.
  Table(SvrSchema, 700, PTH_MelvarAdminDbPath());
  const Outcome outcome = RunReport();
  ASSERT_TRUE(outcome.ok) << outcome.Dump();
  EXPECT_EQ(0, outcome.errors);
  // Starting at 5 steps over the administration database's own line at index 4, so a hit would be
  // a second database.
  EXPECT_EQ(-1, outcome.Find("Checking Database File ", 5)) << outcome.Dump();
  EXPECT_EQ(-1, outcome.Find("<QBCompany> RecId")) << outcome.Dump();
  EXPECT_EQ(-1, outcome.Find("<UserConfig> RecId")) << outcome.Dump();
  // The administration database's last table, then the completion lines.
  ASSERT_GE(outcome.lines.size(), 3u);
  EXPECT_EQ(0u, outcome.lines[outcome.lines.size() - 3].find("<")) << outcome.Dump();
  EXPECT_EQ("  ", outcome.lines[outcome.lines.size() - 2]);
  EXPECT_EQ(0u, outcome.lines.back().find("Report completed ")) << outcome.Dump();
}

TEST_F(AP_DbCheckInPrivateProgram, RowsWithoutADatabaseGetTheirLinesInRowOrder) {
  AddCompany(1, "Acme", "");
  // The path is set but no file is made under it, unlike the row before, which has no path at all.
  AddCompany(2, "Gone", Program("Company.krv"));
  AddUser(5, "Ann", "");
  AddUser(6, "Bob", Program("User.krv"));

  const Outcome outcome = RunReport();
  ASSERT_TRUE(outcome.ok) << outcome.Dump();
  const int first = outcome.Find("<QBCompany> RecId");
  // Guards the iterator arithmetic below: with -1 the range would start before the first line.
  ASSERT_GT(first, 0) << outcome.Dump();
  const std::vector<std::string> expected = {
      "<QBCompany> RecId (1) QuickBooks company 'Acme' does not have a SVR path.",
      "**Error** <QBCompany> RecId (2) QuickBooks company 'Gone' database file " + Quote(Program("Company.krv")) +
          " does not exist.",
      "  ",
      "<UserConfig> RecId(5) user 'Ann' does not have a USR path.",
      "  ",
      "**Error** <UserConfig> RecId(6) user 'Bob' database file " + Quote(Program("User.krv")) + " does not exist.",
      "  ",
  };
  // Takes everything from the first company line up to, but without, the completion line, which is
  // compared by its start and end instead. Comparing the whole range also catches extra or missing
  // blank lines.
  const std::vector<std::string> got(outcome.lines.begin() + first, outcome.lines.end() - 1);
  EXPECT_EQ(expected, got);
  EXPECT_EQ(0u, outcome.lines.back().find("Report completed ")) << outcome.lines.back();
  EXPECT_TRUE(EndsWith(outcome.lines.back(), ".  Error count = 2.")) << outcome.Dump();
  // Four rows, two errors: a path whose file is absent counts, a row without a path does not.
  // Neither is charged to the administration database.
  EXPECT_EQ(2, outcome.errors);
  EXPECT_EQ(0, outcome.admin_errors);
  // A missing database is reported, never made.
  EXPECT_FALSE(QXU_FileExists(Program("Company.krv")));
  EXPECT_FALSE(QXU_FileExists(Program("User.krv")));
}

TEST_F(AP_DbCheckInPrivateProgram, ConflictRowsShowTheirRecordVersionsInOrder) {
  // One conflict to store and what the report must print for it. blobs is in the order of writing,
  // lines in the order of the report, and the two may differ.
  struct Row {
    int32_t table_id;
    std::vector<std::pair<int32_t, std::string>> blobs;  // field id, bytes
    std::vector<std::string> lines;                     // after the record line
  };
  auto blob = [](const QX_Schema& schema, const char* customer) {
    QX_Buffer buffer;
    QX_DbUtility::RecordToBuffer(schema.FindTable(kPayment), Payment(schema, customer, kCard).Get(), buffer);
    // The length is given explicitly because an encoded record may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
  };
  // The second row writes fields 511, 510, 509, 508 but expects the version of 508 first, so the
  // report must follow the field ids and not the order of writing. Versions in 508 and 509 are
  // built with SvrSchema, 510 with UsrSchema and 511 with PdaSchema.
  const std::vector<Row> rows = {
      {kPayment,
       {{509, blob(SvrSchema, "Svr")}, {510, blob(UsrSchema, "Usr")}},
       {VersionLine(SvrSchema, "Svr"), VersionLine(UsrSchema, "Usr")}},
      {kPayment,
       {{511, blob(PdaSchema, "Pda")}, {510, blob(UsrSchema, "Usr")}, {509, blob(SvrSchema, "Svr")},
        {508, blob(SvrSchema, "Hst")}},
       {VersionLine(SvrSchema, "Hst"), VersionLine(SvrSchema, "Svr"), VersionLine(UsrSchema, "Usr"),
        VersionLine(PdaSchema, "Pda")}},
      // Rows are data from disk: versions that do not decode are shown so.
      {12345, {{509, "junk"}}, {"   <12345> Record detail [*** No table has this id. ***]"}},
      {kPayment,
       {{508, std::string("\0\0", 2)}},
       {"   <ReceivePayment> Record detail [*** Record of table 'ReceivePayment' is damaged: field 'RecId' at byte 0 "
        "of 2 cannot be read. ***]"}},
  };
  // Ids taken from the stored records; the report names rows by them, so they cannot be written
  // down beforehand.
  std::vector<uint32_t> ids;
  {
    // The block lets go of the table before the check runs.
    QX_Ref<QX_DbDbTable> conflicts = Table(SvrSchema, 500, PTH_MelvarAdminDbPath());
    for (const Row& row : rows) {
      QX_Status status;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(conflicts.Get()));
      // Numbers the conflicts from 1, which is the first value expected in the record detail
      // below.
      record->FieldById(501, true)->SetInt32(static_cast<int32_t>(ids.size()) + 1);
      record->FieldById(505, true)->SetInt32(row.table_id);
      for (const auto& [field_id, bytes] : row.blobs)
        record->FieldById(field_id, true)->GetBlob()->WriteAt(0, bytes.data(), static_cast<int32_t>(bytes.size()));
      conflicts->Insert(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      // Read after the insert has succeeded, in step with rows, so ids[r] belongs to rows[r].
      ids.push_back(QX_DbTable::GetUniqueId(record.Get()));
    }
  }

  const Outcome outcome = RunReport();
  ASSERT_TRUE(outcome.ok) << outcome.Dump();
  EXPECT_EQ(0, outcome.errors) << "the dump never counts an error\n" << outcome.Dump();
  // Index of the table's own line; the conflict rows are expected directly after it.
  int at = outcome.Find("<Conflict> -");
  ASSERT_GT(at, 0) << outcome.Dump();
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    // Moves to the record line, and the inner loop then moves one further per version. The four
    // rows have 2, 4, 1 and 1 versions, so together they take 3 + 5 + 2 + 2 = 12 lines.
    ++at;
    ASSERT_LT(at, static_cast<int>(outcome.lines.size()));
    EXPECT_EQ(0u, outcome.lines[at].find("<Conflict> SlotId (" + std::to_string(ids[r]) + ") Record detail [" +
                                         std::to_string(r + 1) + ","))
        << outcome.lines[at];
    for (const std::string& line : rows[r].lines) EXPECT_EQ(line, outcome.lines[++at]);
  }
  EXPECT_EQ(-1, outcome.Find("   <", at + 1)) << "no more version lines\n" << outcome.Dump();
  // The stored versions were built with the full number, so this shows that the masking reaches
  // decoded blobs as well.
  EXPECT_EQ(std::string::npos, outcome.text.find(kCard));
}

TEST_F(AP_DbCheckInPrivateProgram, DamageIsCountedWhereItLiesAndShowsNoCardNumber) {
  // Which database to damage, the schema its payments are written with, and whether its errors
  // must show in the administration count.
  struct Case {
    const char* file;
    const QX_Schema* schema;
    bool admin;
  };
  const std::vector<Case> cases = {
      {"User.krv", &UsrSchema, false},
      {"Company.krv", &SvrSchema, false},
      {"MelvarAdmin.krv", &SvrSchema, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Damage from the round before must be gone, as the databases have the same names in each
    // round.
    Clean();
    AddCompany(1, "Acme", Program("Company.krv"));
    AddUser(2, "Ann", Program("User.krv"));
    const QX_Path damaged = Program(c.file);
    // The damaged database gets three payments, because the steps below need a first, a second and
    // a third; an undamaged one gets a single payment.
    AddPayments(SvrSchema, Program("Company.krv"), damaged == Program("Company.krv") ? 3 : 1);
    AddPayments(UsrSchema, Program("User.krv"), damaged == Program("User.krv") ? 3 : 1);
    if (c.admin) AddPayments(SvrSchema, damaged, 3);
    // Every table made first: no table the check would add may take the
    // free space laid over a record below.
    ASSERT_EQ(0, RunReport().errors);
    // The second payment drops out of the RecId index and the first stands
    // in it twice; then the third payment's deleted space is listed free over
    // the second payment.
    int32_t rows = 0;
    {
      QX_Ref<QX_DbDbTable> table = Table(*c.schema, kPayment, damaged);
      // The index rows lie ahead of the payments, so with this count as R the three payments have
      // the slots R, R + 1 and R + 2.
      rows = table->IndexRows();
      // The entries start at w[3]. Copying the first over the second turns first, second, third
      // into first, first, third.
      EditIndexRow(table.Get(), table->FindIndex(kPayment + 1)->RecordIdx(), [](int32_t* w) { w[3 + 1] = w[3]; });
    }
    // The third payment is the one deleted and the second the one covered. The table is opened
    // anew, after the block above has released its own reference.
    CoverRecordWithFreeEntry(Table(*c.schema, kPayment, damaged), rows + 2, rows + 1);

    const Outcome outcome = RunReport();
    ASSERT_TRUE(outcome.ok) << outcome.Dump();
    EXPECT_GT(outcome.errors, 0);
    // Compares two truth values: administration errors must appear when that database is damaged
    // and must be absent when another one is.
    EXPECT_EQ(c.admin, outcome.admin_errors > 0) << outcome.admin_errors;
    const int checking = outcome.Find("Checking Database File " + Quote(damaged));
    const int next = outcome.Find("Checking Database File ", checking + 1);
    // Searched from the top of the report, so an error listed under an earlier, sound database
    // would fail the comparison below.
    const int error = outcome.Find("**Error** ");
    EXPECT_GT(error, checking) << outcome.Dump();
    // No further check line means the damaged database was the last one, and then there is no
    // upper bound to keep.
    EXPECT_TRUE(next == -1 || error < next) << outcome.Dump();
    EXPECT_GT(outcome.Find("**Error** <ReceivePayment> SlotId(", checking), checking) << outcome.Dump();
    EXPECT_NE(-1, outcome.Find("<ReceivePayment> SlotId(", checking)) << "record detail\n" << outcome.Dump();
    EXPECT_TRUE(EndsWith(outcome.lines.back(), ".  Error count = " + std::to_string(outcome.errors) + "."))
        << outcome.lines.back();
    for (const char* card : {"4111111111110001", "4111111111110002", "4111111111110003"})
      EXPECT_EQ(std::string::npos, outcome.text.find(card)) << card << "\n" << outcome.Dump();
    // The masked forms must be present, otherwise the search above would also pass on a report
    // that simply left the records out.
    EXPECT_NE(std::string::npos, outcome.text.find("************0001")) << outcome.Dump();
    EXPECT_NE(std::string::npos, outcome.text.find("************0002")) << outcome.Dump();
  }
}

TEST_F(AP_DbCheckInPrivateProgram, AFailedStepEndsTheReportWithItsText) {
  {
    QX_Status status;
    // The file object goes out of scope before the check, so the failure comes from the content
    // and not from a file still held open.
    QX_File junk(Program("Company.krv"), "wb");
    junk.Open(status);
    junk.WriteLine(status, "not a database, but long enough to be read as a header of one at first sight at all");
    ASSERT_TRUE(status.Ok());
  }
  AddCompany(1, "Acme", Program("Company.krv"));
  AddUser(2, "Ann", Program("User.krv"));
  const Outcome outcome = RunReport();
  EXPECT_FALSE(outcome.ok);
  ASSERT_FALSE(outcome.lines.empty());
  // The closing line carries the same text as the status, so the reader of the report sees what
  // the caller saw.
  EXPECT_EQ("**Error** " + outcome.status, outcome.lines.back()) << outcome.Dump();
  EXPECT_EQ(-1, outcome.Find("Report completed")) << outcome.Dump();
  EXPECT_EQ(-1, outcome.Find("Checking Database File " + Quote(Program("User.krv")))) << outcome.Dump();
  // A failure in a company's file is not charged to the administration database.
  EXPECT_EQ(0, outcome.admin_errors);
}

TEST_F(AP_DbCheckInPrivateProgram, AReportThatCannotBeWrittenFailsWithNothingWritten) {
  // A folder of the same name stands in the way of the report file.
  ASSERT_TRUE(QXU_CreateDirectory(Program("MelvarDbCheckReport.txt")));
  AP_DbCheck check;
  QX_Status status;
  check.Run(status);
  EXPECT_FALSE(status.Ok());
  EXPECT_EQ(0, check.ErrorCount());
  // SetUp removed this database, so its absence shows that the run stopped before opening it.
  EXPECT_FALSE(QXU_FileExists(PTH_MelvarAdminDbPath())) << "no check ran";
  // Clean removes this name as a file, so the case takes its folder away itself.
  QXU_RemoveDirectory(Program("MelvarDbCheckReport.txt"));
}

TEST(AP_DbCheck, CardNumbersKeepTheirLastFourDigitsOnly) {
  // The rule goes by digits, not by characters: separators become stars, and the trailing space in
  // the third value is starred after the visible 1234. Twelve digits still show the last four,
  // eleven show nothing, and the length of the value is kept.
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {
      {kCard, kMaskedCard},
      {"4111-1111-1111-1234", "***************1234"},
      {"411111111234 ", "********1234*"},
      {"12345678901", "***********"},  // too short for a card number: nothing shown
      {"1234", "****"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.shown, AP_DbCheck::MaskCardNumber(c.value).c_str()) << c.value;
}


}  // namespace
