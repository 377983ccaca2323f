// Prints operations per second of the database engine next to SQLite for the
// same workloads on a customer-shaped table with the same indexes (RecId,
// ListID, full name, and a text prefix of the full name), measured in the
// same run. The engine flushes the file and its journal to disk at the end
// of every change, as SQLite does with synchronous=FULL in rollback-journal
// mode; SQLite runs once with FULL and once with NORMAL. Reads run inside a
// cache-use scope on the engine's side and a read transaction on SQLite's,
// as the application reads in bulk.
//   db_vs_sqlite_bench
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLike.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexSingle.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaTable.h"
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
// Inserts that are each a change of their own: each waits for the disk.
const int32_t kSingly = 100;

enum { kCustomer = 100, kRecId = 101, kListId = 102, kFullName = 103, kName = 104, kPrefix = 105 };

// The prefix look-ups type this many leading characters of a full name; the
// engine's lookup keeps like indexes for lengths 1 .. 6, as the
// application's tables do.
const int32_t kPrefixLength = 3;
const int32_t kPrefixIndexes = 6;

QX_Table* MakeCustomer(QX_Status& status, QX_TableCreate* table_create) {
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(table_create);
  if (found.IsSet()) {
    found->AddRef();
    return found.Get();
  }
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  QX_DbDbTable* t = table.Get();
  t->SetSchemaTable(table_create->SchemaTable());
  t->AddIndex(QX_NEW QX_DbIndexInt32(t, kRecId, kRecId));
  t->AddIndex(QX_NEW QX_DbIndexSingle(t, kListId, kListId));
  t->AddIndex(QX_NEW QX_DbIndexSingle(t, kFullName, kFullName));
  t->AddIndex(QX_NEW QX_DbIndexLookup(t, kPrefix, kFullName, kFullName, kPrefixIndexes));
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

// Full names start with three letters spread over the alphabet, so that a
// prefix of three letters finds a handful of customers.
Customer MakeRow(int32_t i) {
  char list_id[32];
  const uint32_t mix = static_cast<uint32_t>(i) * 2654435761u;
  snprintf(list_id, sizeof list_id, "%X-%010d", 0x80000000u + mix, i);
  const std::string name = "Customer " + std::to_string((i * 7919) % 100000);
  std::string full_name = {static_cast<char>('A' + mix % 26), static_cast<char>('a' + (mix >> 8) % 26),
                           static_cast<char>('a' + (mix >> 16) % 26)};
  return {i + 1, list_id, full_name + " " + name + ":" + std::to_string(i % 37), name};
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
  void FindRecId(int32_t rec_id) {
    QX_Status status;
    QX_FieldValue key(Field(kRecId), rec_id);
    ReadFound(status, mTable->FindIndex(kRecId), key);
  }
  void FindListId(const std::string& list_id) {
    QX_Status status;
    QX_FieldValue key(Field(kListId), list_id.c_str());
    ReadFound(status, mTable->FindIndex(kListId), key);
  }
  // Every customer whose full name starts with the prefix; the number found.
  int32_t FindPrefix(const std::string& prefix) {
    QX_Status status;
    QX_DbIndexLike* like =
        static_cast<QX_DbIndexLike*>(static_cast<QX_DbIndexLookup*>(mTable->FindIndex(kPrefix))->SubIndex(
            static_cast<int32_t>(prefix.size()) - 1));
    int32_t hint = -1;
    const QX_String pattern(prefix.c_str());
    const int32_t count = like->MatchCount(status, pattern, hint);
    for (int32_t k = 0; k < count && status.Ok(); k++) Read(like->MatchRecordId(status, pattern, k, hint));
    Require(status);
    return count;
  }
  // Every customer in full-name order; the number read.
  int32_t ScanByFullName() {
    QX_Status status;
    QX_DbIndex* index = mTable->FindIndex(kFullName);
    const int32_t count = index->Count(status);
    for (int32_t i = 0; i < count && status.Ok(); i++) Read(static_cast<uint32_t>(index->GetAt(status, i)));
    Require(status);
    return count;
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
    // The indexes forget the record by its keys.
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    mTable->RecordRead(status, unique_id, record.Get());
    mTable->Delete(status, record.Get());
    Require(status);
  }

 private:
  const QX_SchemaField* Field(int32_t field_id) { return mTable->SchemaTable()->FindField(field_id); }
  void ReadFound(QX_Status& status, QX_DbIndex* index, QX_FieldValue& key) {
    int32_t id = -1;
    Require(index->Find(status, nullptr, &id, &key, nullptr, nullptr), "find");
    Require(status);
    Read(static_cast<uint32_t>(id));
  }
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
    // Text keys compare without regard to case, as the engine's do; the
    // prefix look-up is a LIKE that the full-name index serves.
    Exec("CREATE TABLE IF NOT EXISTS Customer (RecId INTEGER, ListID TEXT, FullName TEXT COLLATE NOCASE, Name TEXT)");
    Exec("CREATE INDEX IF NOT EXISTS CustomerRecId ON Customer (RecId)");
    Exec("CREATE INDEX IF NOT EXISTS CustomerListID ON Customer (ListID)");
    Exec("CREATE INDEX IF NOT EXISTS CustomerFullName ON Customer (FullName)");
    Prepare(&mByRecId, "SELECT RecId, ListID, FullName, Name FROM Customer WHERE RecId = ?1");
    Prepare(&mByListId, "SELECT RecId, ListID, FullName, Name FROM Customer WHERE ListID = ?1");
    Prepare(&mByPrefix, "SELECT RecId, ListID, FullName, Name FROM Customer WHERE FullName LIKE ?1");
    Prepare(&mScan, "SELECT RecId, ListID, FullName, Name FROM Customer ORDER BY FullName");
    Prepare(&mInsert, "INSERT INTO Customer VALUES (?1, ?2, ?3, ?4)");
    Prepare(&mRead, "SELECT RecId, ListID, FullName, Name FROM Customer WHERE rowid = ?1");
    Prepare(&mUpdate, "UPDATE Customer SET RecId = ?1, ListID = ?2, FullName = ?3, Name = ?4 WHERE rowid = ?5");
    Prepare(&mDelete, "DELETE FROM Customer WHERE rowid = ?1");
  }
  void Close() {
    for (sqlite3_stmt* stmt : {mInsert, mRead, mUpdate, mDelete, mByRecId, mByListId, mByPrefix, mScan})
      sqlite3_finalize(stmt);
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
  void FindRecId(int32_t rec_id) {
    sqlite3_bind_int(mByRecId, 1, rec_id);
    Require(Rows(mByRecId) == 1, "look-up by RecId");
  }
  void FindListId(const std::string& list_id) {
    sqlite3_bind_text(mByListId, 1, list_id.c_str(), -1, SQLITE_TRANSIENT);
    Require(Rows(mByListId) == 1, "look-up by ListID");
  }
  int32_t FindPrefix(const std::string& prefix) {
    sqlite3_bind_text(mByPrefix, 1, (prefix + "%").c_str(), -1, SQLITE_TRANSIENT);
    return Rows(mByPrefix);
  }
  int32_t ScanByFullName() { return Rows(mScan); }
  // How SQLite runs the prefix look-up, to show that an index serves it.
  std::string PrefixPlan() {
    sqlite3_stmt* stmt = nullptr;
    Prepare(&stmt, "EXPLAIN QUERY PLAN SELECT RecId, ListID, FullName, Name FROM Customer WHERE FullName LIKE 'Abc%'");
    std::string plan;
    while (sqlite3_step(stmt) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
    sqlite3_finalize(stmt);
    return plan;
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
  // Steps through every row, touching each column as a caller would.
  static int32_t Rows(sqlite3_stmt* stmt) {
    int32_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      for (int c = 0; c < 4; c++) sqlite3_column_text(stmt, c);
      rows++;
    }
    Require(rc == SQLITE_DONE, "select");
    sqlite3_reset(stmt);
    return rows;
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
  sqlite3_stmt* mByRecId = nullptr;
  sqlite3_stmt* mByListId = nullptr;
  sqlite3_stmt* mByPrefix = nullptr;
  sqlite3_stmt* mScan = nullptr;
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

struct Result {
  std::vector<double> rates;  // in the order of the lines
  double open_seconds = 0;
  long prefix_rows = 0;  // customers found by all prefix look-ups
  long scan_rows = 0;
  int32_t sample = 0;
};

const char* const kLines[] = {
    "bulk load, one scope / one transaction",
    "load, each insert its own change (100)",
    "point look-up by unique id / rowid",
    "point look-up by RecId",
    "point look-up by ListID",
    "prefix look-up (3 letters of full name)",
    "ordered scan by full name (rows/s)",
    "non-key update, one scope / transaction",
    "key update (full name), one scope / trans.",
    "delete every other record, one scope / trans.",
};

// Runs every workload of size n on one store. Look-ups, updates and deletes
// go over a sample, so that the largest file stays within the run's time;
// reads run inside one scope or read transaction.
template <class Store>
Result RunAll(Store& store, int32_t n, bool singly) {
  Result result;
  std::vector<uint32_t> ids;  // ids[j] holds MakeRow(j)
  auto timed = [&](int32_t count, bool grouped, auto op) {
    const double start = Now();
    Grouped(store, grouped, true);
    for (int32_t i = 0; i < count; i++) op(i);
    Grouped(store, grouped, false);
    result.rates.push_back(count / (Now() - start));

  };
  timed(n, true, [&](int32_t i) { ids.push_back(store.Insert(MakeRow(i))); });
  if (singly) timed(kSingly, false, [&](int32_t i) { ids.push_back(store.Insert(MakeRow(n + i))); });
  const int32_t total = static_cast<int32_t>(ids.size());
  const int32_t sample = result.sample = total < kSample ? total : kSample;
  auto pick = [&](int32_t i) { return (i * 7919) % total; };
  timed(sample, true, [&](int32_t i) { store.Read(ids[pick(i)]); });
  timed(sample, true, [&](int32_t i) { store.FindRecId(MakeRow(pick(i)).rec_id); });
  timed(sample, true, [&](int32_t i) { store.FindListId(MakeRow(pick(i)).list_id); });
  timed(sample, true, [&](int32_t i) {
    result.prefix_rows += store.FindPrefix(MakeRow(pick(i)).full_name.substr(0, kPrefixLength));
  });
  timed(total, true, [&](int32_t i) {
    if (i == 0) result.scan_rows = store.ScanByFullName();
  });
  timed(sample, true, [&](int32_t i) {
    Customer row = MakeRow(pick(i));
    row.name += " (changed)";
    store.Update(ids[pick(i)], row);
  });
  timed(sample, true, [&](int32_t i) {
    Customer row = MakeRow(pick(i));
    row.full_name = MakeRow(pick(i) + 3 * total).full_name;
    store.Update(ids[pick(i)], row);
  });
  timed(total / 2 < kSample ? total / 2 : kSample, true, [&](int32_t i) { store.Delete(ids[2 * i]); });
  const double start = Now();
  store.Close();
  store.Open();
  result.open_seconds = Now() - start;
  return result;
}

}  // namespace

int main() {
  const QX_Path folder = QXU_GetTempDir() + "db_vs_sqlite_bench";
  QX_Status status;
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  Require(status);
  printf("Operations per second; engine and SQLite (rollback journal) in the same run.\n");
  printf("The engine flushes file and journal at the end of every change: SQLite's synchronous=FULL matches it;\n"
         "NORMAL skips the journal's flush before the file is written and is shown for comparison.\n");
  printf("Look-ups, updates and deletes: at most %ld of them; reads inside one scope / read transaction.\n",
         static_cast<long>(kSample));
  {
    Lite plan((folder + "plan.db").c_str(), "FULL");
    printf("SQLite prefix look-up plan: %s\n", plan.PrefixPlan().c_str());
  }
  printf("%-50s %12s %12s %12s %8s %8s\n", "workload", "engine", "sqlite FULL", "sqlite NORM", "FULL/eng",
         "NORM/eng");
  for (int32_t n : {1000, 10000, 50000}) {
    // Each change on its own reaches the disk before the next; under Wine a
    // thousand of them take seconds already.
    const bool singly = n <= 1000;
    const QX_Path engine_path = folder + QXU_Format("engine_%ld.krv", static_cast<long>(n));
    const std::string full_path = (folder + QXU_Format("full_%ld.db", static_cast<long>(n))).c_str();
    const std::string normal_path = (folder + QXU_Format("normal_%ld.db", static_cast<long>(n))).c_str();
    Result results[3];
    {
      Engine engine(engine_path);
      results[0] = RunAll(engine, n, singly);
    }
    {
      Lite full(full_path, "FULL");
      results[1] = RunAll(full, n, singly);
    }
    {
      Lite normal(normal_path, "NORMAL");
      results[2] = RunAll(normal, n, singly);
    }
    for (const Result& result : results)
      Require(result.prefix_rows == results[0].prefix_rows && result.scan_rows == results[0].scan_rows,
              "the stores found different customers");
    size_t rate = 0;
    for (const char* line : kLines) {
      if (!singly && line == kLines[1]) continue;
      const std::string what = QXU_Format("N=%ld %s", static_cast<long>(n), line).c_str();
      const double* r[3] = {&results[0].rates[rate], &results[1].rates[rate], &results[2].rates[rate]};
      printf("%-50s %12.0f %12.0f %12.0f %8.2f %8.2f\n", what.c_str(), *r[0], *r[1], *r[2], *r[1] / *r[0],
             *r[2] / *r[0]);
      rate++;
    }
    printf("%-50s %12.1f %12.1f %12.1f\n", QXU_Format("N=%ld open time after churn (ms)", static_cast<long>(n)).c_str(),
           results[0].open_seconds * 1000, results[1].open_seconds * 1000, results[2].open_seconds * 1000);
    printf("%-50s %12ld %12ld %12ld\n", QXU_Format("N=%ld file size after churn (KB)", static_cast<long>(n)).c_str(),
           FileSize(engine_path) / 1024, FileSize(full_path.c_str()) / 1024, FileSize(normal_path.c_str()) / 1024);
    printf("N=%ld customers per prefix look-up: %.1f\n", static_cast<long>(n),
           static_cast<double>(results[0].prefix_rows) / results[0].sample);
    fflush(stdout);
  }
  return 0;
}
