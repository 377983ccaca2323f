// Prints operations per second of the database engine next to SQLite for the
// same workloads on a customer-shaped table, measured in the same run.
// The engine flushes the file and its journal to disk at the end of every
// change, as SQLite does with synchronous=FULL in rollback-journal mode;
// SQLite runs once with FULL and once with NORMAL.
//   db_vs_sqlite_bench
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_Status.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int32_t kSample = 5000;

enum { kCustomer = 100, kRecId = 101, kListId = 102, kFullName = 103, kName = 104 };

QX_Table* MakeCustomer(QX_Status& status, QX_TableCreate* table_create) {
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(table_create);
  if (found.IsSet()) {
    found->AddRef();
    return found.Get();
  }
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  table->SetSchemaTable(table_create->SchemaTable());
  table->Open(status, table_create);
  if (!status.Ok()) return nullptr;
  table->AddRef();
  return table.Get();
}

const char* const kNames[] = {"RecId", "ListID", "FullName", "Name"};
const SchemaTableDef kTables[] = {{kCustomer, "Customer", MakeCustomer}, {0, "", nullptr}};
const SchemaFieldDef kFields[] = {
    {kCustomer, kRecId, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kCustomer, kListId, &kNames[1], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {kCustomer, kFullName, &kNames[2], QXFT_STRING, 160, 0, QX_FieldValue::Create},
    {kCustomer, kName, &kNames[3], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

const QX_Schema& Schema() {
  static QX_Schema schema;
  static bool built = (QX_SchemaStatic::Build(schema, kTables, kFields, nullptr), true);
  (void)built;
  return schema;
}

void Require(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "failed: %s\n", what);
  exit(1);
}

void Require(QX_Status& status) { Require(status.Ok(), status.Description().c_str()); }

struct Customer {
  int32_t rec_id;
  std::string list_id;
  std::string full_name;
  std::string name;
};

Customer MakeRow(int32_t i) {
  char list_id[32];
  snprintf(list_id, sizeof list_id, "%X-%010d", 0x80000000u + static_cast<uint32_t>(i) * 2654435761u, i);
  const std::string name = "Customer " + std::to_string((i * 7919) % 100000);
  return {i + 1, list_id, "Region " + std::to_string(i % 37) + ":" + name, name};
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long FileSize(const QX_Path& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return -1;
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fclose(file);
  return size;
}

// One engine file: the table held while the run goes on.
class Engine {
 public:
  explicit Engine(const QX_Path& path) : mPath(path) { Open(); }

  void Open() {
    QX_Status status;
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(Schema().FindTable(kCustomer), mPath, true));
    QX_Table* table = MakeCustomer(status, params.Get());
    Require(status);
    mTable = static_cast<QX_DbDbTable*>(table);
    table->Release();
  }
  void Close() { mTable = nullptr; }

  uint32_t Insert(const Customer& row) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    Fill(record.Get(), row);
    mTable->Insert(status, record.Get());
    Require(status);
    return QX_DbTable::GetUniqueId(record.Get());
  }
  void Read(uint32_t unique_id) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    mTable->RecordRead(status, unique_id, record.Get());
    Require(status);
  }
  void Update(uint32_t unique_id, const Customer& row) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    mTable->RecordRead(status, unique_id, record.Get());
    Fill(record.Get(), row);
    mTable->Update(status, record.Get());
    Require(status);
  }
  void Delete(uint32_t unique_id) {
    QX_Status status;
    mTable->RecordDeleteById(status, unique_id);
    Require(status);
  }

 private:
  static void Fill(QX_Record* record, const Customer& row) {
    record->FieldById(kRecId, true)->SetInt32(row.rec_id);
    record->FieldById(kListId, true)->SetString(row.list_id.c_str());
    record->FieldById(kFullName, true)->SetString(row.full_name.c_str());
    record->FieldById(kName, true)->SetString(row.name.c_str());
  }

  QX_Path mPath;
  QX_Ref<QX_DbDbTable> mTable;
};

class Lite {
 public:
  Lite(const std::string& path, const char* synchronous) : mPath(path), mSynchronous(synchronous) { Open(); }
  ~Lite() { Close(); }

  void Open() {
    Require(sqlite3_open(mPath.c_str(), &mDb) == SQLITE_OK, "sqlite3_open");
    Exec((std::string("PRAGMA synchronous=") + mSynchronous).c_str());
    Exec("CREATE TABLE IF NOT EXISTS Customer (RecId INTEGER, ListID TEXT, FullName TEXT, Name TEXT)");
    Prepare(&mInsert, "INSERT INTO Customer VALUES (?1, ?2, ?3, ?4)");
    Prepare(&mRead, "SELECT RecId, ListID, FullName, Name FROM Customer WHERE rowid = ?1");
    Prepare(&mUpdate, "UPDATE Customer SET RecId = ?1, ListID = ?2, FullName = ?3, Name = ?4 WHERE rowid = ?5");
    Prepare(&mDelete, "DELETE FROM Customer WHERE rowid = ?1");
  }
  void Close() {
    for (sqlite3_stmt* stmt : {mInsert, mRead, mUpdate, mDelete}) sqlite3_finalize(stmt);
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
  }
  void Exec(const char* sql) { Require(sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

  uint32_t Insert(const Customer& row) {
    Bind(mInsert, row);
    Step(mInsert);
    return static_cast<uint32_t>(sqlite3_last_insert_rowid(mDb));
  }
  void Read(uint32_t rowid) {
    sqlite3_bind_int64(mRead, 1, rowid);
    Require(sqlite3_step(mRead) == SQLITE_ROW, "read");
    sqlite3_reset(mRead);
  }
  void Update(uint32_t rowid, const Customer& row) {
    // Read first, as the engine's update of a record does.
    Read(rowid);
    Bind(mUpdate, row);
    sqlite3_bind_int64(mUpdate, 5, rowid);
    Step(mUpdate);
  }
  void Delete(uint32_t rowid) {
    sqlite3_bind_int64(mDelete, 1, rowid);
    Step(mDelete);
  }

 private:
  void Prepare(sqlite3_stmt** stmt, const char* sql) {
    Require(sqlite3_prepare_v2(mDb, sql, -1, stmt, nullptr) == SQLITE_OK, sql);
  }
  static void Bind(sqlite3_stmt* stmt, const Customer& row) {
    sqlite3_bind_int(stmt, 1, row.rec_id);
    sqlite3_bind_text(stmt, 2, row.list_id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, row.full_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, row.name.c_str(), -1, SQLITE_TRANSIENT);
  }
  static void Step(sqlite3_stmt* stmt) {
    Require(sqlite3_step(stmt) == SQLITE_DONE, "step");
    sqlite3_reset(stmt);
  }

  std::string mPath;
  const char* mSynchronous;
  sqlite3* mDb = nullptr;
  sqlite3_stmt* mInsert = nullptr;
  sqlite3_stmt* mRead = nullptr;
  sqlite3_stmt* mUpdate = nullptr;
  sqlite3_stmt* mDelete = nullptr;
};

// One scope or transaction around a whole workload, or none: then each
// operation is its own change.
template <class Store>
void Grouped(Store& store, bool grouped, bool begin);

template <>
void Grouped<Lite>(Lite& store, bool grouped, bool begin) {
  if (grouped) store.Exec(begin ? "BEGIN" : "COMMIT");
}

QX_DbCacheUse* gScope = nullptr;

template <>
void Grouped<Engine>(Engine&, bool grouped, bool begin) {
  if (!grouped) return;
  if (begin) {
    gScope = new QX_DbCacheUse(true);
    return;
  }
  QX_Status status;
  gScope->End(status);
  delete gScope;
  gScope = nullptr;
  Require(status);
}

// Runs every workload of size n on one store; the rates in the order of the
// lines.
template <class Store>
std::vector<double> RunAll(Store& store, int32_t n, bool singly, double& open_seconds) {
  std::vector<double> rates;
  std::vector<uint32_t> ids;
  auto timed = [&](int32_t count, bool grouped, auto op) {
    const double start = Now();
    Grouped(store, grouped, true);
    for (int32_t i = 0; i < count; i++) op(i);
    Grouped(store, grouped, false);
    rates.push_back(count / (Now() - start));
  };
  timed(n, true, [&](int32_t i) { ids.push_back(store.Insert(MakeRow(i))); });
  if (singly) timed(n, false, [&](int32_t i) { ids.push_back(store.Insert(MakeRow(n + i))); });
  const int32_t total = static_cast<int32_t>(ids.size());
  // Look-ups and updates go over a sample, so that the largest file stays
  // within the run's time.
  const int32_t sample = total < kSample ? total : kSample;
  timed(sample, false, [&](int32_t i) { store.Read(ids[(i * 7919) % total]); });
  timed(sample, true, [&](int32_t i) {
    Customer row = MakeRow(i);
    row.name += " (changed)";
    store.Update(ids[(i * 7919) % total], row);
  });
  timed(total / 2, true, [&](int32_t i) { store.Delete(ids[2 * i]); });
  const double start = Now();
  store.Close();
  store.Open();
  open_seconds = Now() - start;
  return rates;
}

}  // namespace

int main() {
  const QX_Path folder = QXU_GetTempDir() + "db_vs_sqlite_bench";
  QX_Status status;
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  Require(status);
  printf("Operations per second; engine and SQLite (rollback journal) in the same run.\n");
  printf("%-48s %12s %12s %12s %8s %8s\n", "workload", "engine", "sqlite FULL", "sqlite NORM", "FULL/eng",
         "NORM/eng");
  for (int32_t n : {1000, 10000, 50000}) {
    // Each change on its own reaches the disk before the next; under Wine a
    // thousand of them take seconds already.
    const bool singly = n <= 1000;
    const QX_Path engine_path = folder + QXU_Format("engine_%ld.krv", static_cast<long>(n));
    const std::string full_path = (folder + QXU_Format("full_%ld.db", static_cast<long>(n))).c_str();
    const std::string normal_path = (folder + QXU_Format("normal_%ld.db", static_cast<long>(n))).c_str();
    double open[3];
    std::vector<double> rates[3];
    {
      Engine engine(engine_path);
      rates[0] = RunAll(engine, n, singly, open[0]);
    }
    {
      Lite full(full_path, "FULL");
      rates[1] = RunAll(full, n, singly, open[1]);
    }
    {
      Lite normal(normal_path, "NORMAL");
      rates[2] = RunAll(normal, n, singly, open[2]);
    }
    std::vector<std::string> names = {"bulk load, one scope / one transaction"};
    if (singly) names.push_back("bulk load, each insert its own change");
    names.push_back("point look-up by unique id / rowid (<=5k)");
    names.push_back("non-key update, one scope / trans. (<=5k)");
    names.push_back("delete half, one scope / transaction");
    for (size_t i = 0; i < names.size(); i++) {
      const std::string what = QXU_Format("N=%ld %s", static_cast<long>(n), names[i].c_str()).c_str();
      printf("%-48s %12.0f %12.0f %12.0f %8.2f %8.2f\n", what.c_str(), rates[0][i], rates[1][i], rates[2][i],
             rates[1][i] / rates[0][i], rates[2][i] / rates[0][i]);
    }
    printf("%-48s %12.1f %12.1f %12.1f\n", QXU_Format("N=%ld open time after churn (ms)", static_cast<long>(n)).c_str(),
           open[0] * 1000, open[1] * 1000, open[2] * 1000);
    printf("%-48s %12ld %12ld %12ld\n", QXU_Format("N=%ld file size after churn (KB)", static_cast<long>(n)).c_str(),
           FileSize(engine_path) / 1024, FileSize(full_path.c_str()) / 1024, FileSize(normal_path.c_str()) / 1024);
    fflush(stdout);
  }
  return 0;
}
