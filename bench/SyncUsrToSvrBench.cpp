// Prints how long the user-to-company merge takes for a user database with
// 10 and with 1,000 device-made invoices of 5 lines each, merged into a
// company database of 10,000 customers, 5,000 items and 20,000 invoices of 5
// lines. Beside it, SQLite inserting the same new rows into tables of the
// same size with the same indexes, in one transaction with synchronous=FULL,
// measured in the same run.
//   sync_usr_to_svr_bench [folder]
#include "AP_Schema.h"
#include "BenchCompany.h"
#include "BenchSqlite.h"
#include "AP_SyncUsrToSvr.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds the merge's input: every customer and item under a fixed RecId, then new invoices whose
// lines point back at them. Only the invoices and lines carry the flag value 0x10; customers and
// items are written without a flag field. main calls this once per size, on a path it has just
// removed, and SqliteCompany::Merge later repeats the same customer and item choices, so the two
// must be changed together.
void BuildUser(const QX_Path& path, int32_t newInvoices) {
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
  {
    TableWriter control(UsrSchema, 100, path);
    control.Add({{101, 1}, {103, 1000000}});
    TableWriter customers(UsrSchema, 1900, path);
    for (int32_t i = 1; i <= kCustomers; ++i) customers.Add({{1901, i}, {1903, i}}, {{1909, Id("Customer ", i)}});
    TableWriter items(UsrSchema, 2900, path);
    for (int32_t i = 1; i <= kItems; ++i) items.Add({{2901, 20000 + i}, {2903, 20000 + i}}, {{2910, Id("Item ", i)}});
    TableWriter invoices(UsrSchema, 8100, path);
    TableWriter lines(UsrSchema, 8300, path);
    for (int32_t i = 1; i <= newInvoices; ++i) {
      invoices.Add({{8101, 500000 + i}, {8104, 0x10}, {8110, 1 + i % kCustomers}}, {{8119, Id("D", i)}});
      for (int32_t l = 0; l < kLinesPerInvoice; ++l)
        lines.Add({{8301, 600000 + i * kLinesPerInvoice + l}, {8304, 0x10}, {8307, l + 1}, {8308, 1},
                   {8309, 500000 + i}, {8311, 20000 + 1 + (i + l) % kItems}},
                  {{8316, "Sold on the road"}});
    }
  }
  // The scope is ended by hand, after the writers are gone, so that a failure reaches the status
  // and stops the run before anything is timed.
  QX_Status status;
  cacheUse.End(status);
  Require(status, "write user database");
}

// The same new rows inserted into SQLite tables of the company's size.
class SqliteCompany {
 public:
  // Seeds the existing invoices and their lines before Merge starts its clock, so that the timed
  // inserts go into tables and indexes already filled.
  explicit SqliteCompany(const std::string& path) {
    mDb = SqliteOpenNew(path);
    Exec("CREATE TABLE invoice(recid INTEGER PRIMARY KEY, flags INT, txnid TEXT, customer INT, customer_listid TEXT,"
         " refnumber TEXT)");
    Exec("CREATE TABLE line(recid INTEGER PRIMARY KEY, flags INT, lineno INT, itemtype INT, header INT,"
         " header_listid TEXT, item INT, item_listid TEXT, descr TEXT)");
    Exec("CREATE INDEX invoice_txnid ON invoice(txnid)");
    Exec("CREATE INDEX invoice_customer ON invoice(customer)");
    Exec("CREATE INDEX line_header ON line(header)");
    // One transaction for all the seed rows; outside it, SQLite would commit each insert on its
    // own.
    Exec("BEGIN");
    for (int32_t i = 1; i <= kInvoices; ++i) {
      Invoice(40000 + i, 0, 1 + i % kCustomers, Id("R", i));
      for (int32_t l = 0; l < kLinesPerInvoice; ++l)
        Line(100000 + i * kLinesPerInvoice + l, 0, l + 1, 40000 + i, 20000 + 1 + (i + l) % kItems);
    }
    Exec("COMMIT");
  }
  ~SqliteCompany() { sqlite3_close(mDb); }

  // The merge's writes for the new invoices, in one transaction.
  double Merge(int32_t newInvoices) {
    // The time covers composing the SQL text as well as the inserts and the COMMIT, where SQLite
    // makes the rows durable.
    const auto start = std::chrono::steady_clock::now();
    Exec("BEGIN");
    for (int32_t i = 1; i <= newInvoices; ++i) {
      // Ids from 2000001 and 3000005 up lie clear of the seeded ones, since a repeated recid would
      // break the primary key.
      Invoice(2000000 + i, 0x10, 1 + i % kCustomers, Id("D", i));
      for (int32_t l = 0; l < kLinesPerInvoice; ++l)
        Line(3000000 + i * kLinesPerInvoice + l, 0x10, l + 1, 2000000 + i, 20000 + 1 + (i + l) % kItems);
    }
    Exec("COMMIT");
    return Seconds(start);
  }

 private:
  void Exec(const std::string& sql) { SqliteExec(mDb, sql); }
  // The customer number is quoted, but the column's INT affinity makes SQLite store it as an
  // integer.
  void Invoice(int32_t recId, int32_t flags, int32_t customer, const std::string& ref) {
    Exec("INSERT INTO invoice VALUES(" + std::to_string(recId) + "," + std::to_string(flags) + ",'','" +
         std::to_string(customer) + "','" + Id("C-", customer) + "','" + ref + "')");
  }
  // Takes the item's RecId and subtracts 20000 for the list id's number, so item 20002 gives
  // number 2.
  void Line(int32_t recId, int32_t flags, int32_t lineNo, int32_t header, int32_t item) {
    Exec("INSERT INTO line VALUES(" + std::to_string(recId) + "," + std::to_string(flags) + "," +
         std::to_string(lineNo) + ",1," + std::to_string(header) + ",''," + std::to_string(item) + ",'" +
         Id("I-", item - 20000) + "','Sold on the road')");
  }

  sqlite3* mDb = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  AP_SchemaInit();
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::printf("company database: %d customers, %d items, %d invoices x %d lines\n", kCustomers, kItems, kInvoices,
              kLinesPerInvoice);
  // The company database is built once and copied for each run.
  const QX_Path built = (folder + "\\BenchCompanyBuilt.krv").c_str();
  QX_File(built, "").Remove();
  auto start = std::chrono::steady_clock::now();
  BuildCompany(built);
  std::printf("company database built in %.1f s\n", Seconds(start));
  // Each size starts from a fresh copy because the merge writes into the company database;
  // otherwise the second run would meet the first run's invoices.
  for (int32_t newInvoices : {10, 1000}) {
    const QX_Path company = (folder + "\\BenchCompany.krv").c_str();
    const QX_Path user = (folder + "\\BenchUser.krv").c_str();
    const QX_Path admin = (folder + "\\BenchAdmin.krv").c_str();
    for (const QX_Path& path : {company, user, admin}) QX_File(path, "").Remove();
    QX_Status copied;
    QXU_FileCopy(copied, built, company);
    Require(copied, "copy company database");
    BuildUser(user, newInvoices);

    // The clock restarts here to leave the copying and BuildUser out of the merge's time.
    start = std::chrono::steady_clock::now();
    QX_Status status;
    AP_SyncUsrToSvr(UsrSchema, SvrSchema).SyncUsrToSvr(status, admin, user, company, 1, 1);
    const double merged = Seconds(start);
    Require(status, "merge");

    // Constructed anew in each pass and closed at its end, before the next pass opens the same
    // path.
    SqliteCompany sqlite(folder + "/BenchSqlite.db");
    const double sqliteSeconds = sqlite.Merge(newInvoices);

    // Counts headers and lines: with 5 lines each, 10 invoices make 60 records. A printed ratio
    // above 1 means the merge took longer than SQLite.
    const int32_t records = newInvoices * (1 + kLinesPerInvoice);
    std::printf("%5d new invoices (%d records): merge %.3f s, %.0f records/s; SQLite inserts %.3f s, %.0f records/s;"
                " ratio %.1fx\n",
                newInvoices, records, merged, records / merged, sqliteSeconds, records / sqliteSeconds,
                merged / sqliteSeconds);
  }
  return 0;
}
