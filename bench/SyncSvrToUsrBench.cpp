// Prints how fast the company-to-user merge brings a user database up to
// date with a company database of 10,000 customers, 5,000 items and 20,000
// invoices of 5 lines: into an empty user database (every record new) and
// again into the user database it just filled (nothing to do but compare).
// Beside it, SQLite in the same run: inserting the same number of rows into
// tables of the same shape with the same kind of indexes in one transaction
// with synchronous=FULL, and reading both sides in key order for the
// up-to-date case.
//   sync_svr_to_usr_bench [folder]
// The administration database lies in the program folder, where the merge
// reads the user's default items from.
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_SyncSvrToUsr.h"
#include "BenchCompany.h"
#include "BenchSqlite.h"
#include "QX_File.h"

#include <cstdio>
#include <string>

namespace {

const int32_t kCompanyRecords = kCustomers + kItems + kInvoices * (1 + kLinesPerInvoice);

void BuildAdmin(const QX_Path& admin, const QX_Path& company, const QX_Path& user) {
  QX_File(admin, "").Remove();
  TableWriter companies(SvrSchema, 700, admin);
  companies.Add({{701, 3}}, {{705, company.c_str()}});
  TableWriter users(SvrSchema, 300, admin);
  users.Add({{301, 5}, {307, 3}, {343, 0x100}, {400, 0x44}, {404, 0x44}, {410, 0x44}, {461, 0x104}, {348, 100},
             {352, 0x20}, {371, 100}, {374, 0x20}, {380, 100}, {383, 0x20}, {446, 100}, {449, 0x20}},
            {{305, "anne"}, {306, user.c_str()}, {316, "anne"}, {346, "<all>"}, {347, "<all>"}});
}

// The user database's tables in SQLite: every company row copied in with a
// RecId of its own, as the merge writes them.
class SqliteUser {
 public:
  explicit SqliteUser(const std::string& path) {
    mDb = SqliteOpenNew(path);
    Exec("CREATE TABLE customer(recid INTEGER PRIMARY KEY, svr INT, flags INT, name TEXT, fullname TEXT)");
    Exec("CREATE TABLE item(recid INTEGER PRIMARY KEY, svr INT, flags INT, name TEXT, fullname TEXT)");
    Exec("CREATE TABLE invoice(recid INTEGER PRIMARY KEY, svr INT, flags INT, customer INT, refnumber TEXT)");
    Exec("CREATE TABLE line(recid INTEGER PRIMARY KEY, svr INT, flags INT, lineno INT, header INT, item INT,"
         " descr TEXT)");
    for (const char* table : {"customer", "item", "invoice", "line"})
      Exec(std::string("CREATE INDEX ") + table + "_svr ON " + table + "(svr)");
  }
  ~SqliteUser() { sqlite3_close(mDb); }

  double Fill() {
    const auto start = std::chrono::steady_clock::now();
    Exec("BEGIN");
    int32_t recId = 1;
    for (int32_t i = 1; i <= kCustomers; ++i)
      Exec("INSERT INTO customer VALUES(" + N(recId++) + "," + N(i) + ",1,'" + Id("Customer ", i) + "','" +
           Id("Customer ", i) + "')");
    for (int32_t i = 1; i <= kItems; ++i)
      Exec("INSERT INTO item VALUES(" + N(recId++) + "," + N(20000 + i) + ",1,'" + Id("Item ", i) + "','" +
           Id("Item ", i) + "')");
    for (int32_t i = 1; i <= kInvoices; ++i) {
      const int32_t invoice = recId++;
      Exec("INSERT INTO invoice VALUES(" + N(invoice) + "," + N(40000 + i) + ",1," + N(1 + i % kCustomers) + ",'" +
           Id("R", i) + "')");
      for (int32_t l = 0; l < kLinesPerInvoice; ++l)
        Exec("INSERT INTO line VALUES(" + N(recId++) + "," + N(100000 + i * kLinesPerInvoice + l) + ",1," +
             N(l + 1) + "," + N(invoice) + "," + N(1 + (i + l) % kItems) + ",'Sold on the road')");
    }
    Exec("COMMIT");
    return Seconds(start);
  }

  // Every row of every table read in company-key order.
  double ReadAll() {
    const auto start = std::chrono::steady_clock::now();
    int64_t rows = 0;
    for (const char* table : {"customer", "item", "invoice", "line"}) {
      sqlite3_stmt* statement = SqlitePrepare(mDb, std::string("SELECT * FROM ") + table + " ORDER BY svr");
      while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
      sqlite3_finalize(statement);
    }
    Require(rows == kCompanyRecords, "rows read");
    return Seconds(start);
  }

 private:
  static std::string N(int32_t n) { return std::to_string(n); }
  void Exec(const std::string& sql) { SqliteExec(mDb, sql); }
  sqlite3* mDb = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  AP_SchemaInit();
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::printf("company database: %d customers, %d items, %d invoices x %d lines (%d records)\n", kCustomers, kItems,
              kInvoices, kLinesPerInvoice, kCompanyRecords);
  const QX_Path company = (folder + "\\BenchCompany.krv").c_str();
  const QX_Path user = (folder + "\\BenchUser.krv").c_str();
  const QX_Path admin = PTH_MelvarAdminDbPath();
  for (const QX_Path& path : {company, user}) QX_File(path, "").Remove();
  auto start = std::chrono::steady_clock::now();
  BuildCompany(company);
  std::printf("company database built in %.1f s\n", Seconds(start));
  BuildAdmin(admin, company, user);

  SqliteUser sqlite(folder + "/BenchSqliteUser.db");
  const double sqliteFill = sqlite.Fill();
  const double sqliteRead = sqlite.ReadAll();
  for (const bool empty : {true, false}) {
    const char* run = empty ? "into an empty user database" : "into the up-to-date user database";
    start = std::chrono::steady_clock::now();
    QX_Status status;
    AP_SyncSvrToUsr(SvrSchema, UsrSchema).SyncSvrToUsr(status, admin, company, user, 2, 5);
    const double merged = Seconds(start);
    Require(status, "merge");
    const double other = empty ? sqliteFill : sqliteRead;
    std::printf("merge %s: %.1f s, %.0f records/s; SQLite %s %.2f s, %.0f records/s; ratio %.1fx\n", run, merged,
                kCompanyRecords / merged, empty ? "inserting them" : "reading both sides", other,
                kCompanyRecords / other, merged / other);
  }
  QX_File(admin, "").Remove();
  return 0;
}
