// Prints how long the pull from QuickBooks takes for a stand-in company of
// 10,000 customers, 5,000 items and 20,000 invoices of 5 lines: into an
// empty company database, again with nothing changed, and again after 1% of
// the customers, items and invoices changed in QuickBooks. Each pull's log
// lines are printed with the seconds since the pull started, so that the
// phases (QuickBooks' answer, reading it, each table's merge) show, with
// the processor seconds the process used so far beside them, since the
// machine may be shared and the seconds on the clock then say little. Beside
// it, SQLite storing the same number of rows into tables with the same key
// indexes, in one transaction with synchronous=FULL, and updating 1% of them,
// measured in the same run.
//   pull_bench [folder [divisor]]   (divisor: a company that much smaller)
// Needs the QuickBooks stand-in registered in the Wine prefix (scripts/test
// and scripts/run do that).
#include "AP_Path.h"
#include "AP_Schema.h"
#include "BenchCheck.h"
#include "AP_SyncHstToSvr.h"
#include "QS_CompanyStore.h"
#include "QS_StoreGenerator.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_LogTarget.h"
#include "QX_Recordset.h"
#include "QX_Status.h"

#include <sqlite3.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int kCustomers = 10000;
int kItems = 5000;
int kInvoices = 20000;
const int kLines = 5;
const int32_t kCompanyRecId = 1;

typedef std::chrono::steady_clock Clock;

// User and kernel time of the process.
double ProcessorSeconds() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Prints each log line with the seconds since the pull started, on the
// clock and of the processor.
class TimedLog : public QX_LogTarget {
 public:
  void Open(QX_Status&) override {}
  void Write(const QX_String& text) override {
    std::printf("  %7.2f %7.2f  %s\n", Seconds(mStart), ProcessorSeconds() - mStartCpu, text.c_str());
  }
  void Restart() {
    mStart = Clock::now();
    mStartCpu = ProcessorSeconds();
  }
  double Cpu() const { return ProcessorSeconds() - mStartCpu; }

 private:
  Clock::time_point mStart = Clock::now();
  double mStartCpu = 0;
};

void AddRow(const QX_Path& path, int32_t tableId, std::initializer_list<std::pair<int32_t, int32_t>> numbers,
            std::initializer_list<std::pair<int32_t, const char*>> texts) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs(QX_NEW QX_Recordset(QX_NEW QX_Filter(SvrSchema.FindTable(tableId), -1)));
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, true));
  rs->Open(status, params.Get());
  Require(status, "open admin table");
  rs->AddNew(status);
  for (const auto& n : numbers) rs->GetFieldById(n.first)->SetInt32(n.second);
  for (const auto& t : texts) rs->GetFieldById(t.first)->SetString(t.second);
  rs->Update(status);
  Require(status, "store admin row");
}

// The seconds of the pull; cpu gets the processor's.
double Pull(TimedLog& log, const QX_Path& admin, const std::string& company, const QX_Path& svr, double& cpu) {
  log.Restart();
  const auto start = Clock::now();
  QX_Status status;
  AP_SyncHstToSvr pull;
  pull.SyncHstToSvr(status, admin, QX_Path(company.c_str()), svr, PTH_ProgramFolder(), 3, kCompanyRecId, SvrSchema,
                    nullptr, QX_String());
  Require(status, "pull");
  cpu = log.Cpu();
  return Seconds(start);
}

// Gives every hundredth record of the kind a new EditSequence and a changed
// text, as an edit in QuickBooks would.
int ChangeOnePercent(QS_CompanyStore& store, const char* retName, const char* field) {
  QS_XmlDoc& doc = store.Doc();
  int changed = 0;
  const auto& records = store.Records(retName);
  for (size_t i = 0; i < records.size(); i += 100) {
    doc.SetText(doc.Child(records[i], "EditSequence"), store.NewEditSequence());
    QS_XmlDoc::NodeId node = doc.Child(records[i], field);
    Require(node != 0, field);
    doc.SetText(node, doc.Text(node) + " (changed)");
    ++changed;
  }
  store.MarkModified();
  return changed;
}

// The same number of rows stored by SQLite with the same key indexes.
class SqliteCompany {
 public:
  explicit SqliteCompany(const std::string& path) {
    std::remove(path.c_str());
    Require(sqlite3_open(path.c_str(), &mDb) == SQLITE_OK, "sqlite3_open");
    Exec("PRAGMA synchronous=FULL");
    for (const char* table : {"customer", "item", "invoice", "line"}) {
      Exec(std::string("CREATE TABLE ") + table +
           " (recid INTEGER PRIMARY KEY, listid TEXT, editseq TEXT, name TEXT, ref TEXT, refid INTEGER, body TEXT)");
      Exec(std::string("CREATE INDEX ") + table + "_listid ON " + table + " (listid COLLATE NOCASE)");
    }
  }
  ~SqliteCompany() { sqlite3_close(mDb); }

  double Fill() {
    const auto start = Clock::now();
    Exec("BEGIN");
    int32_t recId = 1;
    Insert("customer", kCustomers, recId);
    Insert("item", kItems, recId);
    Insert("invoice", kInvoices, recId);
    Insert("line", kInvoices * kLines, recId);
    Exec("COMMIT");
    return Seconds(start);
  }
  double ChangeOnePercent() {
    const auto start = Clock::now();
    Exec("BEGIN");
    for (const char* table : {"customer", "item", "invoice"}) {
      Exec(std::string("UPDATE ") + table + " SET editseq = editseq || 'x', name = name || ' (changed)' WHERE recid % 100 = 0");
    }
    Exec("COMMIT");
    return Seconds(start);
  }

 private:
  void Insert(const char* table, int count, int32_t& recId) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?, ?, ?)";
    Require(sqlite3_prepare_v2(mDb, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK, "prepare");
    const std::string body(300, 'b');
    for (int i = 0; i < count; ++i, ++recId) {
      const std::string listId = std::to_string(0x80000000u + recId) + "-1100000000";
      sqlite3_bind_int(statement, 1, recId);
      sqlite3_bind_text(statement, 2, listId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(statement, 3, "1100000000", -1, SQLITE_STATIC);
      sqlite3_bind_text(statement, 4, listId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(statement, 5, listId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(statement, 6, recId / 2);
      sqlite3_bind_text(statement, 7, body.c_str(), -1, SQLITE_STATIC);
      Require(sqlite3_step(statement) == SQLITE_DONE, "insert");
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
  }
  void Exec(const std::string& sql) { Require(sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, nullptr) == 0, "sql"); }

  sqlite3* mDb = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const int divisor = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  kCustomers /= divisor;
  kItems /= divisor;
  kInvoices /= divisor;
  const std::string company = folder + "\\PullBench.QBW";
  const QX_Path admin((folder + "\\PullBenchAdmin.krv").c_str());
  const QX_Path svr((folder + "\\PullBenchCompany.krv").c_str());
  for (const std::string& file : {company, company + ".log", company + ".control", std::string(admin.c_str()),
                                  std::string(svr.c_str())}) {
    DeleteFileA(file.c_str());
  }
  AP_SchemaInit();

  auto start = Clock::now();
  {
    QS_StoreGenerator::Options options;
    options.customers = kCustomers;
    options.items = kItems;
    options.invoices = kInvoices;
    options.lines = kLines;
    options.estimates = options.creditMemos = options.purchaseOrders = 0;
    QS_CompanyStore store(company);
    QS_StoreGenerator::Generate(options, store);
    std::string error;
    Require(store.Save(error), "save the stand-in company");
  }
  std::printf("stand-in company of %d customers, %d items, %d invoices x %d lines generated in %.1f s\n", kCustomers,
              kItems, kInvoices, kLines, Seconds(start));
  // The request log would grow by the whole answer at every pull.
  DeleteFileA((company + ".log").c_str());

  AddRow(admin, 700, {{701, kCompanyRecId}, {713, 1}}, {});
  AddRow(admin, 300, {{301, 2}, {307, kCompanyRecId}, {348, 100}, {371, 100}, {380, 100}, {446, 100}},
         {{305, "Bench"}});

  // The log owns its target.
  TimedLog& log = *new TimedLog;
  QX_Status status;
  QXU_SetLogTarget(status, &log);

  double fullCpu = 0, againCpu = 0, onePercentCpu = 0;
  std::printf("\n(seconds on the clock and of the processor since the pull started)\n");
  std::printf("pull into an empty company database:\n");
  const double full = Pull(log, admin, company, svr, fullCpu);
  std::printf("\npull again, nothing changed:\n");
  const double again = Pull(log, admin, company, svr, againCpu);

  int changed = 0;
  {
    QS_CompanyStore store(company);
    std::string error;
    Require(store.Load(error), "load the stand-in company");
    changed += ChangeOnePercent(store, "CustomerRet", "CompanyName");
    changed += ChangeOnePercent(store, "ItemInventoryRet", "Name");
    changed += ChangeOnePercent(store, "InvoiceRet", "Memo");
    Require(store.Save(error), "save the stand-in company");
  }
  std::printf("\npull after %d records changed in QuickBooks:\n", changed);
  const double onePercent = Pull(log, admin, company, svr, onePercentCpu);

  SqliteCompany sqlite(folder + "\\PullBenchSqlite.db");
  const double sqliteFill = sqlite.Fill();
  const double sqliteChange = sqlite.ChangeOnePercent();
  const int rows = kCustomers + kItems + kInvoices + kInvoices * kLines;
  std::printf("\n%-44s %9s %9s %12s %8s\n", "", "pull (s)", "cpu (s)", "SQLite (s)", "ratio");
  std::printf("%-44s %9.2f %9.2f %12.2f %8.1f\n", "empty company database (rows stored)", full, fullCpu, sqliteFill,
              full / sqliteFill);
  std::printf("%-44s %9.2f %9.2f %12s %8s\n", "nothing changed", again, againCpu, "-", "-");
  std::printf("%-44s %9.2f %9.2f %12.2f %8.1f\n", "1% changed", onePercent, onePercentCpu, sqliteChange,
              onePercent / sqliteChange);
  std::printf("(%d rows of customers, items, invoices and lines; SQLite stores them without asking QuickBooks)\n",
              rows);
  return 0;
}
