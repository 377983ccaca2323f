// Prints how long the pull from QuickBooks takes for a stand-in company of
// 10,000 customers, 5,000 items and 20,000 invoices of 5 lines: into an
// empty company database, again with nothing changed, and again after 1% of
// the customers, items and invoices changed in QuickBooks; then the pull
// into an empty database of a company twice that size, as ratios over the
// first. Each pull runs in a process of its own, so that its peak working
// set (printed beside the size of QuickBooks' answer, which the stand-in
// holds in the same process) is the pull's and not the company generator's.
// As at a user's desk, QuickBooks has the company open before the pull
// starts: the stand-in opens it first, outside the pull's time, and keeps
// it in the process's memory, which the peak includes.
// Each pull's log lines are printed with the seconds since the pull
// started, so that the phases (QuickBooks' answer, reading it, each table's
// merge) show, with the processor seconds the process used so far beside
// them, since the machine may be shared and the seconds on the clock then
// say little, and with the process's working set and its peak so far, so
// that the phase that sets the peak shows. Beside it, SQLite storing the
// same number of rows into tables with the same key indexes, in one
// transaction with synchronous=FULL, and updating 1% of them, measured in
// the same run.
//   pull_bench [folder [divisor]]   (divisor: a company that much smaller)
// Needs the QuickBooks stand-in registered in the Wine prefix (scripts/test
// and scripts/run do that).
#include "AP_AccessQbXml.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "BenchCheck.h"
#include "BenchChildProcess.h"
#include "BenchSqlite.h"
#include "AP_SyncHstToSvr.h"
#include "QS_CompanyStore.h"
#include "QS_File.h"
#include "QS_StoreGenerator.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_LogTarget.h"
#include "QX_Recordset.h"
#include "QX_Status.h"

#include <windows.h>
#include <psapi.h>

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

// The process's working set in MB, now or at its peak so far.
double WorkingSetMb(bool peak) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return (peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / (1024.0 * 1024.0);
}

// Prints each log line with the seconds since the pull started, on the
// clock and of the processor, and the working set now and at its peak.
class TimedLog : public QX_LogTarget {
 public:
  void Open(QX_Status&) override {}
  void Write(const QX_String& text) override {
    std::printf("  %7.2f %7.2f %7.1f %7.1f  %s\n", Seconds(mStart), ProcessorSeconds() - mStartCpu,
                WorkingSetMb(false), WorkingSetMb(true), text.c_str());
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

// What one pull took, as its process reports it to the bench.
struct PullFigures {
  double seconds = 0;
  double cpu = 0;
  double peakMb = 0;
  double answerMb = 0;
};

std::string FiguresPath(const std::string& folder) { return folder + "\\PullBench.figures"; }

// The child: one pull, its figures written for the parent.
int PullChild(const std::string& folder) {
  AP_SchemaInit();
  // The log owns its target.
  TimedLog& log = *new TimedLog;
  QX_Status status;
  QXU_SetLogTarget(status, &log);
  // A user's QuickBooks has its company open before the pull asks for it.
  // The stand-in runs in this process: it opens the company in a session
  // of its own before the clock starts and keeps it, as QuickBooks would,
  // for the pull's session. Its share of the working set is printed.
  const auto opening = Clock::now();
  {
    AP_AccessQbXml open("Zell Technologies", "MelvarAdmin", 2, QX_Path((folder + "\\PullBench.QBW").c_str()));
    open.Connect(status);
    Require(status, "open the company in QuickBooks");
  }
  std::printf("  QuickBooks opened the company in %.2f s: working set %.1f MB, peak %.1f MB\n", Seconds(opening),
              WorkingSetMb(false), WorkingSetMb(true));
  log.Restart();
  const auto start = Clock::now();
  AP_SyncHstToSvr pull;
  pull.SyncHstToSvr(status, QX_Path((folder + "\\PullBenchAdmin.krv").c_str()),
                    QX_Path((folder + "\\PullBench.QBW").c_str()), QX_Path((folder + "\\PullBenchCompany.krv").c_str()),
                    PTH_ProgramFolder(), 3, kCompanyRecId, SvrSchema, nullptr, QX_String());
  Require(status, "pull");
  PullFigures figures;
  figures.seconds = Seconds(start);
  figures.cpu = log.Cpu();
  figures.peakMb = WorkingSetMb(true);
  // The trace of the answer is as long as the answer.
  WIN32_FILE_ATTRIBUTE_DATA trace = {};
  if (GetFileAttributesExA((PTH_ProgramFolder() + "QB_QueryResp.xml").c_str(), GetFileExInfoStandard, &trace)) {
    figures.answerMb = (static_cast<uint64_t>(trace.nFileSizeHigh) << 32 | trace.nFileSizeLow) / (1024.0 * 1024.0);
  }
  std::string error;
  Require(QS_File::WriteAtomic(FiguresPath(folder),
                               QXU_Format("%f %f %f %f", figures.seconds, figures.cpu, figures.peakMb,
                                          figures.answerMb).c_str(),
                               error),
          "write the pull's figures");
  return 0;
}

// Runs one pull in a child process, its output going to ours.
PullFigures Pull(const std::string& folder) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string line = std::string("\"") + self + "\" --pull \"" + folder + "\"";
  DeleteFileA(FiguresPath(folder).c_str());
  Require(RunChildProcess(line) == 0, "the pull's process");
  std::string text, error;
  Require(QS_File::Read(FiguresPath(folder), text, error), "read the pull's figures");
  PullFigures figures;
  Require(std::sscanf(text.c_str(), "%lf %lf %lf %lf", &figures.seconds, &figures.cpu, &figures.peakMb,
                      &figures.answerMb) == 4,
          "the pull's figures");
  return figures;
}

// A fresh stand-in company of the size, its company database not made yet.
void MakeCompany(const std::string& folder, int scale) {
  const std::string company = folder + "\\PullBench.QBW";
  for (const std::string& file : {company, company + ".log", company + ".control", folder + "\\PullBenchAdmin.krv",
                                  folder + "\\PullBenchCompany.krv"}) {
    DeleteFileA(file.c_str());
  }
  const auto start = Clock::now();
  {
    QS_StoreGenerator::Options options;
    options.customers = kCustomers * scale;
    options.items = kItems * scale;
    options.invoices = kInvoices * scale;
    options.lines = kLines;
    options.estimates = options.creditMemos = options.purchaseOrders = 0;
    QS_CompanyStore store(company);
    QS_StoreGenerator::Generate(options, store);
    std::string error;
    Require(store.Save(error), "save the stand-in company");
  }
  std::printf("stand-in company of %d customers, %d items, %d invoices x %d lines generated in %.1f s\n",
              kCustomers * scale, kItems * scale, kInvoices * scale, kLines, Seconds(start));
  // The request log would grow by the whole answer at every pull.
  DeleteFileA((company + ".log").c_str());

  const QX_Path admin((folder + "\\PullBenchAdmin.krv").c_str());
  AddRow(admin, 700, {{701, kCompanyRecId}, {713, 1}}, {});
  AddRow(admin, 300, {{301, 2}, {307, kCompanyRecId}, {348, 100}, {371, 100}, {380, 100}, {446, 100}},
         {{305, "Bench"}});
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
  SqliteCompany(const std::string& path, int scale) : mScale(scale) {
    mDb = SqliteOpenNew(path);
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
    Insert("customer", kCustomers * mScale, recId);
    Insert("item", kItems * mScale, recId);
    Insert("invoice", kInvoices * mScale, recId);
    Insert("line", kInvoices * kLines * mScale, recId);
    Exec("COMMIT");
    return Seconds(start);
  }
  double ChangeOnePercent() {
    const auto start = Clock::now();
    Exec("BEGIN");
    for (const char* table : {"customer", "item", "invoice"}) {
      Exec(std::string("UPDATE ") + table +
           " SET editseq = editseq || 'x', name = name || ' (changed)' WHERE recid % 100 = 0");
    }
    Exec("COMMIT");
    return Seconds(start);
  }

 private:
  void Insert(const char* table, int count, int32_t& recId) {
    sqlite3_stmt* statement = SqlitePrepare(mDb, std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?, ?, ?)");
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
  void Exec(const std::string& sql) { SqliteExec(mDb, sql); }

  const int mScale;
  sqlite3* mDb = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--pull") return PullChild(argv[2]);
  const std::string folder = argc > 1 ? argv[1] : ".";
  const int divisor = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  kCustomers /= divisor;
  kItems /= divisor;
  kInvoices /= divisor;
  AP_SchemaInit();
  MakeCompany(folder, 1);

  std::printf("\n(seconds on the clock and of the processor since the pull started; working set and its peak so "
              "far, MB)\n");
  std::printf("pull into an empty company database:\n");
  const PullFigures full = Pull(folder);
  std::printf("\npull again, nothing changed:\n");
  const PullFigures again = Pull(folder);

  int changed = 0;
  {
    QS_CompanyStore store(folder + "\\PullBench.QBW");
    std::string error;
    Require(store.Load(error), "load the stand-in company");
    changed += ChangeOnePercent(store, "CustomerRet", "CompanyName");
    changed += ChangeOnePercent(store, "ItemInventoryRet", "Name");
    changed += ChangeOnePercent(store, "InvoiceRet", "Memo");
    Require(store.Save(error), "save the stand-in company");
  }
  std::printf("\npull after %d records changed in QuickBooks:\n", changed);
  const PullFigures onePercent = Pull(folder);

  std::printf("\ntwice the size, ");
  MakeCompany(folder, 2);
  std::printf("pull into an empty company database:\n");
  const PullFigures twice = Pull(folder);

  SqliteCompany sqlite(folder + "\\PullBenchSqlite.db", 1);
  const double sqliteFill = sqlite.Fill();
  const double sqliteChange = sqlite.ChangeOnePercent();
  SqliteCompany sqliteTwice(folder + "\\PullBenchSqlite2.db", 2);
  const double sqliteTwiceFill = sqliteTwice.Fill();
  const int rows = kCustomers + kItems + kInvoices + kInvoices * kLines;
  std::printf("\n%-44s %9s %9s %9s %12s %8s\n", "", "pull (s)", "cpu (s)", "peak (MB)", "SQLite (s)", "ratio");
  std::printf("%-44s %9.2f %9.2f %9.1f %12.2f %8.1f\n", "empty company database (rows stored)", full.seconds,
              full.cpu, full.peakMb, sqliteFill, full.seconds / sqliteFill);
  std::printf("%-44s %9.2f %9.2f %9.1f %12s %8s\n", "nothing changed", again.seconds, again.cpu, again.peakMb, "-",
              "-");
  std::printf("%-44s %9.2f %9.2f %9.1f %12.2f %8.1f\n", "1% changed", onePercent.seconds, onePercent.cpu,
              onePercent.peakMb, sqliteChange, onePercent.seconds / sqliteChange);
  std::printf("%-44s %9.2f %9.2f %9.1f %12.2f %8.1f\n", "twice the size, empty company database", twice.seconds,
              twice.cpu, twice.peakMb, sqliteTwiceFill, twice.seconds / sqliteTwiceFill);
  std::printf("(%d rows of customers, items, invoices and lines; SQLite stores them without asking QuickBooks)\n",
              rows);
  std::printf("\ntwice the size over once, empty company database: time %.2fx (cpu %.2fx; SQLite %.2fx), "
              "peak working set %.2fx (%.1f MB over %.1f MB) beside QuickBooks' answer %.2fx (%.1f MB over %.1f MB)\n",
              twice.seconds / full.seconds, twice.cpu / full.cpu, sqliteTwiceFill / sqliteFill,
              twice.peakMb / full.peakMb, twice.peakMb, full.peakMb, twice.answerMb / full.answerMb, twice.answerMb,
              full.answerMb);
  return 0;
}
