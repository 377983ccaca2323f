// Prints operations per second of the database engine next to SQLite for the
// same workloads on a customer-shaped table with the same indexes (RecId,
// ListID, full name, and a text prefix of the full name), measured in the
// same run. The engine flushes the file and its journal to disk at the end
// of every change, as SQLite does with synchronous=FULL in rollback-journal
// mode; SQLite runs with FULL, with FULL and a page cache that holds the
// whole file (the fair comparison: a user would give SQLite that cache, as
// the engine's record cache holds a file up to its budget), and with
// NORMAL. Reads run inside a
// cache-use scope on the engine's side and a read transaction on SQLite's,
// as the application reads in bulk.
//
// Then the application's own customer and invoice-line tables of the
// company database, opened through their table-create functions with every
// index they carry, beside SQLite tables with a column per field and an
// index per stored index, at 10,000, 50,000, 100,000 and 200,000 records, each table,
// count and store in a process of its own (so that each store's peak working
// set is its own, beside the others', and the memory an earlier run freed
// does not lay out the next one's); and the peak working set of the whole run.
//   db_vs_sqlite_bench [app [table name]]   (app: the application's tables only)
#include "AP_Schema.h"
#include "BenchSqlite.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLike.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexSingle.h"
#include "QX_DbRecordIter.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaTable.h"
#include "QX_SchemaStatic.h"
#include "QX_Status.h"

#include <windows.h>
#include <psapi.h>
#include <process.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const int32_t kSample = 5000;
// Inserts that are each a change of their own: each waits for the disk.
const int32_t kSingly = 100;
// SQLite's page cache in KiB for the runs whose cache holds the whole file
// (cache_size only bounds it: SQLite takes what the file needs).
const int kWholeFileCacheKib = 1 << 20;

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

// What both engine sides share: the open table, held while the run goes on,
// and its record operations.
class EngineTable {
 public:
  void Close() {
    mHeld = nullptr;
    mTable = nullptr;
  }
  QX_DbDbTable* Table() const { return mTable.Get(); }
  // Reads into the one record this side holds, as a recordset reads into its
  // iterator's record (and SQLite into its statement's row): a look-up
  // measures the search and the decoding, not the making of a record.
  void Read(uint32_t unique_id) {
    QX_Status status;
    if (!mHeld.IsSet()) mHeld = QX_NEW QX_Record(mTable.Get());
    mTable->RecordRead(status, unique_id, mHeld.Get());
    Require(status);
  }
  // Reads every record in the index's order, as the application's
  // recordsets walk a table: through the engine's record iterator, which
  // decodes each record into the one record it holds. The number read.
  int32_t ScanIndex(int32_t index_id) {
    QX_Status status;
    QX_DbRecordIter iter(mTable.Get(), mTable->FindIndex(index_id), false, nullptr);
    int32_t count = 0;
    for (iter.MoveFirst(status); status.Ok() && !iter.Eof(); iter.MoveNext(status))
      count += iter.GetRecord()->HasFields() ? 1 : 0;
    Require(status);
    return count;
  }
  void Delete(uint32_t unique_id) {
    QX_Status status;
    // The indexes forget the record by its keys.
    mTable->Delete(status, ReadRecord(unique_id).Get());
    Require(status);
  }

 protected:
  // Takes over the count a table-create function handed out.
  void Adopt(QX_Table* table) {
    mTable = static_cast<QX_DbDbTable*>(table);
    table->Release();
  }
  QX_Ref<QX_Record> ReadRecord(uint32_t unique_id) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    mTable->RecordRead(status, unique_id, record.Get());
    Require(status);
    return record;
  }
  // Reads the record, lets the change alter it and stores it.
  template <class Change>
  void Rewrite(uint32_t unique_id, Change change) {
    QX_Status status;
    QX_Ref<QX_Record> record = ReadRecord(unique_id);
    change(record.Get());
    mTable->Update(status, record.Get());
    Require(status);
  }
  const QX_SchemaField* Field(int32_t field_id) { return mTable->SchemaTable()->FindField(field_id); }
  void ReadFound(QX_DbIndex* index, QX_FieldValue* key, QX_FieldValue* key_1) {
    QX_Status status;
    int32_t id = -1;
    Require(index->Find(status, nullptr, &id, key, key_1, nullptr), "find");
    Require(status);
    Read(static_cast<uint32_t>(id));
  }

  QX_Ref<QX_DbDbTable> mTable;
  QX_Ref<QX_Record> mHeld;
};

// The customer-shaped table of the engine's own making.
class Engine : public EngineTable {
 public:
  explicit Engine(const QX_Path& path) : mPath(path) { Open(); }

  void Open() {
    QX_Status status;
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(Schema().FindTable(kCustomer), mPath, true));
    QX_Table* table = MakeCustomer(status, params.Get());
    Require(status);
    Adopt(table);
  }

  uint32_t Insert(const Customer& row) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    Fill(record.Get(), row);
    mTable->Insert(status, record.Get());
    Require(status);
    return QX_DbTable::GetUniqueId(record.Get());
  }
  void FindRecId(int32_t rec_id) {
    QX_FieldValue key(Field(kRecId), rec_id);
    ReadFound(mTable->FindIndex(kRecId), &key, nullptr);
  }
  void FindListId(const std::string& list_id) {
    QX_FieldValue key(Field(kListId), list_id.c_str());
    ReadFound(mTable->FindIndex(kListId), &key, nullptr);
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
  int32_t ScanByFullName() { return ScanIndex(kFullName); }
  void Update(uint32_t unique_id, const Customer& row) {
    Rewrite(unique_id, [&row](QX_Record* record) { Fill(record, row); });
  }

 private:
  static void Fill(QX_Record* record, const Customer& row) {
    record->FieldById(kRecId, true)->SetInt32(row.rec_id);
    record->FieldById(kListId, true)->SetString(row.list_id.c_str());
    record->FieldById(kFullName, true)->SetString(row.full_name.c_str());
    record->FieldById(kName, true)->SetString(row.name.c_str());
  }

  QX_Path mPath;
};

// What both SQLite sides share: the connection and its statement steps.
class LiteBase {
 public:
  void Exec(const char* sql) { SqliteExec(mDb, sql); }
  void Delete(uint32_t rowid) {
    sqlite3_bind_int64(mDelete, 1, rowid);
    Step(mDelete);
  }

 protected:
  void Prepare(sqlite3_stmt** stmt, const char* sql) { *stmt = SqlitePrepare(mDb, sql); }
  // Steps through every row, touching every column as a caller would.
  static int32_t Rows(sqlite3_stmt* stmt) {
    int32_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); c++) sqlite3_column_text(stmt, c);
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

  sqlite3* mDb = nullptr;
  sqlite3_stmt* mDelete = nullptr;
};

class Lite : public LiteBase {
 public:
  Lite(const std::string& path, const char* synchronous, int cache_kib = 0)
      : mPath(path), mSynchronous(synchronous), mCacheKib(cache_kib) {
    Open();
  }
  ~Lite() { Close(); }

  void Open() {
    mDb = SqliteOpen(mPath, mSynchronous);
    if (mCacheKib) Exec(("PRAGMA cache_size=-" + std::to_string(mCacheKib)).c_str());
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

 private:
  static void Bind(sqlite3_stmt* stmt, const Customer& row) {
    sqlite3_bind_int(stmt, 1, row.rec_id);
    sqlite3_bind_text(stmt, 2, row.list_id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, row.full_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, row.name.c_str(), -1, SQLITE_TRANSIENT);
  }

  std::string mPath;
  const char* mSynchronous;
  int mCacheKib;
  sqlite3_stmt* mInsert = nullptr;
  sqlite3_stmt* mRead = nullptr;
  sqlite3_stmt* mUpdate = nullptr;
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

void EngineScope(bool grouped, bool begin) {
  if (!grouped) return;
  if (begin) {
    gScope = new QX_DbCacheUse(QX_DbCacheUse::Kind::kDefer);
    return;
  }
  QX_Status status;
  gScope->End(status);
  delete gScope;
  gScope = nullptr;
  Require(status);
}

template <>
void Grouped<Engine>(Engine&, bool grouped, bool begin) {
  EngineScope(grouped, begin);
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

// One record of an application table: (field id, value as text) pairs.
typedef std::vector<std::pair<int32_t, std::string>> AppRow;

// What each application table's workloads use: the table, how its rows are
// made, the text key looked up (with a second key field or 0), the index
// scanned in order and the field a non-key update changes.
struct AppTable {
  int32_t table_id;
  const char* name;
  AppRow (*make)(int32_t i);
  int32_t rec_id_field;
  int32_t text_key_field;
  int32_t text_key_field_1;
  int32_t scan_index;
  int32_t update_field;
};

std::string Text(const char* prefix, long n) { return prefix + std::to_string(n); }

AppRow MakeCustomerRow(int32_t i) {
  const Customer c = MakeRow(i);
  return {{1901, std::to_string(c.rec_id)},       {1905, c.list_id},
          {1909, c.name},                         {1910, c.full_name},
          {1911, "1"},                            {1912, "0"},
          {1915, Text("Company ", i % 997)},      {1920, Text("", i % 500) + " Main Street"},
          {1923, "Springfield"},                  {1934, Text("555-", 1000 + i % 9000)},
          {1951, std::to_string(i % 1000) + ".25"}};
}

AppRow MakeLineRow(int32_t i) {
  const int32_t invoice = i / 5, item = (i * 7) % 5000;
  return {{8301, std::to_string(100001 + i)}, {8307, std::to_string(i % 5 + 1)}, {8308, "1"},
          {8309, std::to_string(40000 + invoice)}, {8310, Text("T-", invoice)}, {8311, std::to_string(20000 + item)},
          {8312, Text("I-", item)}, {8316, "Sold on the road"}, {8317, "2"}, {8321, "19.90"}};
}

const AppTable kAppTables[] = {
    {1900, "Customer", MakeCustomerRow, 1901, 1905, 0, 1910, 1934},
    {8300, "InvoiceLineItem", MakeLineRow, 8301, 8310, 8307, 8309, 8316},
};

std::string ValueOf(const AppRow& row, int32_t field_id) {
  for (const auto& value : row)
    if (value.first == field_id) return value.second;
  return std::string();
}

// The engine's side: the company database's table as its create function
// opens it.
class AppEngine : public EngineTable {
 public:
  AppEngine(const AppTable& spec, const QX_Path& path) : mSpec(spec), mPath(path) { Open(); }

  void Open() {
    QX_Status status;
    QX_SchemaTable* schema_table = SvrSchema.FindTable(mSpec.table_id);
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schema_table, mPath, true));
    QX_Table* table = schema_table->TableCreateFn()(status, params.Get());
    Require(status);
    Adopt(table);
  }

  uint32_t Insert(const AppRow& row) {
    QX_Status status;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    for (const auto& value : row) record->FieldById(value.first, true)->SetAsString(value.second.c_str(), true);
    mTable->Insert(status, record.Get());
    Require(status);
    return QX_DbTable::GetUniqueId(record.Get());
  }
  void FindRecId(const AppRow& row) {
    QX_FieldValue key(Field(mSpec.rec_id_field), atoi(ValueOf(row, mSpec.rec_id_field).c_str()));
    ReadFound(mTable->FindIndex(mSpec.rec_id_field), &key, nullptr);
  }
  void FindText(const AppRow& row) {
    QX_FieldValue key(Field(mSpec.text_key_field), ValueOf(row, mSpec.text_key_field).c_str());
    QX_Ref<QX_FieldValue> key_1;
    if (mSpec.text_key_field_1)
      key_1 = QX_NEW QX_FieldValue(Field(mSpec.text_key_field_1), atoi(ValueOf(row, mSpec.text_key_field_1).c_str()));
    ReadFound(mTable->FindIndex(mSpec.text_key_field), &key, key_1.Get());
  }
  int32_t Scan() { return ScanIndex(mSpec.scan_index); }
  void Update(uint32_t unique_id, const std::string& text) {
    const int32_t field = mSpec.update_field;
    Rewrite(unique_id, [&](QX_Record* record) { record->FieldById(field, true)->SetString(text.c_str()); });
  }

 private:
  const AppTable& mSpec;
  QX_Path mPath;
};

// SQLite's side: a column per field of the schema table (text without
// regard to case), an index per stored index of the engine's table over the
// same fields; prefix and distinct indexes need none, as SQLite serves them
// from their source's index.
class AppLite : public LiteBase {
 public:
  AppLite(const AppTable& spec, const std::string& path, QX_DbTable* engine_table, int cache_kib = 0)
      : mSpec(spec), mPath(path), mEngineTable(engine_table), mCacheKib(cache_kib) {
    Open();
  }
  ~AppLite() { Close(); }

  void Open() {
    mDb = SqliteOpen(mPath);
    if (mCacheKib) Exec(("PRAGMA cache_size=-" + std::to_string(mCacheKib)).c_str());
    QX_SchemaTable* schema_table = SvrSchema.FindTable(mSpec.table_id);
    std::string columns;
    for (QX_SchemaFieldIter it = schema_table->FieldIter(); !it.Eof(); it.Next()) {
      const int32_t type = it.Current()->Type();
      columns += (columns.empty() ? "f" : ", f") + std::to_string(it.Current()->Id()) +
                 (type == QXFT_STRING ? " TEXT COLLATE NOCASE" : type == QXFT_DOUBLE ? " REAL" : " INTEGER");
    }
    Exec(("CREATE TABLE IF NOT EXISTS t (" + columns + ")").c_str());
    QX_DbIndexColl& indexes = mEngineTable->IndexColl();
    for (int32_t i = 0; i < indexes.Count(); i++) {
      QX_DbIndex* index = indexes.GetAt(i);
      const QX_SchemaField* keys[QX_DbIndex::kMaxKeys];
      const int32_t count = index->GetKeyFields(keys, QX_DbIndex::kMaxKeys);
      if (count == 0 || index->IsType(QX_DbIndexExclusive::GetStaticType())) continue;
      std::string fields;
      for (int32_t k = 0; k < count; k++) fields += (k ? ", f" : "f") + std::to_string(keys[k]->Id());
      Exec(("CREATE INDEX IF NOT EXISTS i" + std::to_string(index->GetIndexId()) + " ON t (" + fields + ")").c_str());
    }
    std::string key = "f" + std::to_string(mSpec.text_key_field) + " = ?1";
    if (mSpec.text_key_field_1) key += " AND f" + std::to_string(mSpec.text_key_field_1) + " = ?2";
    Prepare(&mByRecId, ("SELECT * FROM t WHERE f" + std::to_string(mSpec.rec_id_field) + " = ?1").c_str());
    Prepare(&mByText, ("SELECT * FROM t WHERE " + key).c_str());
    std::string order;
    const QX_SchemaField* keys[QX_DbIndex::kMaxKeys];
    const int32_t count = mEngineTable->FindIndex(mSpec.scan_index)->GetKeyFields(keys, QX_DbIndex::kMaxKeys);
    for (int32_t k = 0; k < count; k++) order += (k ? ", f" : "f") + std::to_string(keys[k]->Id());
    Prepare(&mScan, ("SELECT * FROM t ORDER BY " + order).c_str());
    Prepare(&mRead, "SELECT * FROM t WHERE rowid = ?1");
    Prepare(&mUpdate, ("UPDATE t SET f" + std::to_string(mSpec.update_field) + " = ?1 WHERE rowid = ?2").c_str());
    Prepare(&mDelete, "DELETE FROM t WHERE rowid = ?1");
  }
  void Close() {
    for (sqlite3_stmt* stmt : {mByRecId, mByText, mScan, mRead, mUpdate, mDelete}) sqlite3_finalize(stmt);
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
  }

  uint32_t Insert(const AppRow& row) {
    std::string names, marks;
    for (const auto& value : row) {
      names += (names.empty() ? "f" : ", f") + std::to_string(value.first);
      marks += marks.empty() ? "?" : ", ?";
    }
    sqlite3_stmt*& stmt = mInserts[names];
    if (!stmt) Prepare(&stmt, ("INSERT INTO t (" + names + ") VALUES (" + marks + ")").c_str());
    for (size_t k = 0; k < row.size(); k++)
      sqlite3_bind_text(stmt, static_cast<int>(k + 1), row[k].second.c_str(), -1, SQLITE_TRANSIENT);
    Step(stmt);
    return static_cast<uint32_t>(sqlite3_last_insert_rowid(mDb));
  }
  void FindRecId(const AppRow& row) {
    sqlite3_bind_int(mByRecId, 1, atoi(ValueOf(row, mSpec.rec_id_field).c_str()));
    Require(Rows(mByRecId) == 1, "look-up by RecId");
  }
  void FindText(const AppRow& row) {
    sqlite3_bind_text(mByText, 1, ValueOf(row, mSpec.text_key_field).c_str(), -1, SQLITE_TRANSIENT);
    if (mSpec.text_key_field_1) sqlite3_bind_int(mByText, 2, atoi(ValueOf(row, mSpec.text_key_field_1).c_str()));
    Require(Rows(mByText) == 1, "look-up by text key");
  }
  int32_t Scan() { return Rows(mScan); }
  void Update(uint32_t rowid, const std::string& text) {
    sqlite3_bind_int64(mRead, 1, rowid);
    Require(Rows(mRead) == 1, "read");
    sqlite3_bind_text(mUpdate, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(mUpdate, 2, rowid);
    Step(mUpdate);
  }

 private:

  const AppTable& mSpec;
  std::string mPath;
  QX_DbTable* mEngineTable;
  int mCacheKib;
  std::map<std::string, sqlite3_stmt*> mInserts;
  sqlite3_stmt* mByRecId = nullptr;
  sqlite3_stmt* mByText = nullptr;
  sqlite3_stmt* mScan = nullptr;
  sqlite3_stmt* mRead = nullptr;
  sqlite3_stmt* mUpdate = nullptr;
};

template <>
void Grouped<AppLite>(AppLite& store, bool grouped, bool begin) {
  if (grouped) store.Exec(begin ? "BEGIN" : "COMMIT");
}

template <>
void Grouped<AppEngine>(AppEngine&, bool grouped, bool begin) {
  EngineScope(grouped, begin);
}

const char* const kAppLines[] = {
    "bulk load, one scope / one transaction",
    "point look-up by RecId",
    "point look-up by text key",
    "ordered scan by a stored index (rows/s)",
    "non-key update, one scope / transaction",
    "delete every other record, one scope / trans.",
};

template <class Store>
std::vector<double> RunApp(Store& store, const AppTable& spec, int32_t n, long& scanned) {
  std::vector<double> rates;
  std::vector<uint32_t> ids;
  auto timed = [&](int32_t count, auto op) {
    const double start = Now();
    Grouped(store, true, true);
    for (int32_t i = 0; i < count; i++) op(i);
    Grouped(store, true, false);
    rates.push_back(count / (Now() - start));
  };
  const int32_t sample = n < kSample ? n : kSample;
  auto pick = [&](int32_t i) { return (i * 7919) % n; };
  timed(n, [&](int32_t i) { ids.push_back(store.Insert(spec.make(i))); });
  timed(sample, [&](int32_t i) { store.FindRecId(spec.make(pick(i))); });
  timed(sample, [&](int32_t i) { store.FindText(spec.make(pick(i))); });
  timed(1, [&](int32_t) { scanned = store.Scan(); });
  rates.back() *= scanned;
  timed(sample, [&](int32_t i) { store.Update(ids[pick(i)], Text("changed ", i)); });
  timed(n / 2 < kSample ? n / 2 : kSample, [&](int32_t i) { store.Delete(ids[2 * i]); });
  return rates;
}

double PeakWorkingSetMb() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return counters.PeakWorkingSetSize / (1024.0 * 1024.0);
}

double WorkingSetMb() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return counters.WorkingSetSize / (1024.0 * 1024.0);
}

// The stores an application table is measured in, each in a process of its
// own, so that each peak working set is that store's alone.
enum class AppStore { kEngine, kFull, kCached };
const char* const kAppStoreNames[] = {"engine", "full", "cached"};

// What one store's run of one application table leaves for the printing
// process: the rates, the records the scan met and the working sets.
struct AppRun {
  std::vector<double> rates;
  long scanned = 0;
  double working_set = 0;
  double peak_working_set = 0;
};

QX_Path AppRunFile(const QX_Path& folder, const AppTable& spec, int32_t n, AppStore store) {
  return folder + QXU_Format("%s_%ld_%s.txt", spec.name, static_cast<long>(n), kAppStoreNames[static_cast<int>(store)]);
}

// One application table at one count in one store; its figures go to the
// store's run file. SQLite's side opens the engine's table (empty, in a file
// of its own) only to take its index list.
void RunAppStore(const QX_Path& folder, const AppTable& spec, int32_t n, AppStore store) {
  const std::string base = (folder + QXU_Format("%s_%ld", spec.name, static_cast<long>(n))).c_str();
  AppRun run;
  // Taken while the store is still open.
  auto take_working_sets = [&run] {
    run.working_set = WorkingSetMb();
    run.peak_working_set = PeakWorkingSetMb();
  };
  if (store == AppStore::kEngine) {
    AppEngine engine(spec, QX_Path((base + ".krv").c_str()));
    run.rates = RunApp(engine, spec, n, run.scanned);
    take_working_sets();
  } else {
    AppEngine schema(spec, QX_Path((base + "_indexes.krv").c_str()));
    const bool cached = store == AppStore::kCached;
    AppLite lite(spec, base + (cached ? "_cached.db" : ".db"), schema.Table(), cached ? kWholeFileCacheKib : 0);
    run.rates = RunApp(lite, spec, n, run.scanned);
    take_working_sets();
  }
  FILE* file = fopen(AppRunFile(folder, spec, n, store).c_str(), "w");
  Require(file != nullptr, "the run file cannot be written");
  fprintf(file, "%ld %.3f %.3f", run.scanned, run.working_set, run.peak_working_set);
  for (double rate : run.rates) fprintf(file, " %.3f", rate);
  fprintf(file, "\n");
  fclose(file);
}

AppRun ReadAppRun(const QX_Path& folder, const AppTable& spec, int32_t n, AppStore store) {
  AppRun run;
  FILE* file = fopen(AppRunFile(folder, spec, n, store).c_str(), "r");
  Require(file != nullptr, "a store's run left no figures");
  Require(fscanf(file, "%ld %lf %lf", &run.scanned, &run.working_set, &run.peak_working_set) == 3,
          "a store's run file is cut short");
  double rate;
  while (fscanf(file, "%lf", &rate) == 1) run.rates.push_back(rate);
  fclose(file);
  Require(run.rates.size() == sizeof kAppLines / sizeof kAppLines[0], "a store's run file is cut short");
  return run;
}

const char kOneAppRun[] = "--one-app-run";

// One application table at one count: each store in a child process of
// this program, then their lines printed side by side.
void RunAppTable(const char* program, const QX_Path& folder, const AppTable& spec, int32_t n) {
  const std::string count = std::to_string(n);
  AppRun runs[3];
  for (AppStore store : {AppStore::kEngine, AppStore::kFull, AppStore::kCached}) {
    const intptr_t code = _spawnl(_P_WAIT, program, program, kOneAppRun, spec.name, count.c_str(),
                                  kAppStoreNames[static_cast<int>(store)], nullptr);
    Require(code == 0, "a run of an application table failed");
    runs[static_cast<int>(store)] = ReadAppRun(folder, spec, n, store);
  }
  const AppRun& engine = runs[0];
  const AppRun& lite = runs[1];
  const AppRun& cached = runs[2];
  Require(engine.scanned == lite.scanned && engine.scanned == cached.scanned,
          "the stores scanned different numbers of records");
  for (size_t k = 0; k < engine.rates.size(); k++) {
    const std::string what = QXU_Format("%s N=%ld %s", spec.name, static_cast<long>(n), kAppLines[k]).c_str();
    printf("%-58s %12.0f %12.0f %12.0f %8.2f %8.2f\n", what.c_str(), engine.rates[k], lite.rates[k], cached.rates[k],
           lite.rates[k] / engine.rates[k], cached.rates[k] / engine.rates[k]);
  }
  // Memory the other way round: above 1 the engine takes more.
  printf("%-58s %12.1f %12.1f %12.1f %8.2f %8.2f\n",
         QXU_Format("%s N=%ld working set after the run (MB)", spec.name, static_cast<long>(n)).c_str(),
         engine.working_set, lite.working_set, cached.working_set, engine.working_set / lite.working_set,
         engine.working_set / cached.working_set);
  printf("%-58s %12.1f %12.1f %12.1f %8.2f %8.2f\n",
         QXU_Format("%s N=%ld peak working set of the run (MB)", spec.name, static_cast<long>(n)).c_str(),
         engine.peak_working_set, lite.peak_working_set, cached.peak_working_set,
         engine.peak_working_set / lite.peak_working_set, engine.peak_working_set / cached.peak_working_set);
  fflush(stdout);
}

// Each table and count, each store in a child process of this program.
void RunAppTables(const QX_Path& folder, const std::string& only) {
  char program[MAX_PATH];
  Require(GetModuleFileNameA(nullptr, program, sizeof program) > 0, "GetModuleFileName");
  printf("\nThe application's tables of the company database, every index they carry; SQLite FULL beside them,\n"
         "with its default page cache and with one that holds the whole file (FULL+c). Each store runs in a\n"
         "process of its own; the working set lines give the engine's over SQLite's (above 1: the engine\n"
         "takes more).\n");
  printf("%-58s %12s %12s %12s %8s %8s\n", "workload", "engine", "sqlite FULL", "FULL+c", "FULL/eng", "FULLc/eng");
  fflush(stdout);
  for (const AppTable& spec : kAppTables) {
    if (!only.empty() && only != spec.name) continue;
    for (int32_t n : {10000, 50000, 100000, 200000}) RunAppTable(program, folder, spec, n);
  }
}
}  // namespace

int main(int argc, char** argv) {
  AP_SchemaInit();
  const QX_Path folder = QXU_GetTempDir() + "db_vs_sqlite_bench";
  if (argc == 5 && std::string(argv[1]) == kOneAppRun) {
    for (const AppTable& spec : kAppTables) {
      if (spec.name != std::string(argv[2])) continue;
      for (AppStore store : {AppStore::kEngine, AppStore::kFull, AppStore::kCached})
        if (std::string(argv[4]) == kAppStoreNames[static_cast<int>(store)])
          RunAppStore(folder, spec, atoi(argv[3]), store);
    }
    return 0;
  }
  const bool app_only = argc > 1 && std::string(argv[1]) == "app";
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
  printf("FULL+c: SQLite FULL with a page cache that holds the whole file.\n");
  printf("%-50s %12s %12s %12s %12s %8s %8s %8s\n", "workload", "engine", "sqlite FULL", "FULL+c", "sqlite NORM",
         "FULL/eng", "FULLc/eng", "NORM/eng");
  for (int32_t n : {1000, 10000, 50000, 100000, 200000}) {
    if (app_only) break;
    // Each change on its own reaches the disk before the next; under Wine a
    // thousand of them take seconds already.
    const bool singly = n <= 1000;
    const QX_Path engine_path = folder + QXU_Format("engine_%ld.krv", static_cast<long>(n));
    const std::string full_path = (folder + QXU_Format("full_%ld.db", static_cast<long>(n))).c_str();
    const std::string normal_path = (folder + QXU_Format("normal_%ld.db", static_cast<long>(n))).c_str();
    const std::string cached_path = (folder + QXU_Format("cached_%ld.db", static_cast<long>(n))).c_str();
    Result results[4];
    {
      Engine engine(engine_path);
      results[0] = RunAll(engine, n, singly);
    }
    {
      Lite full(full_path, "FULL");
      results[1] = RunAll(full, n, singly);
    }
    {
      Lite cached(cached_path, "FULL", kWholeFileCacheKib);
      results[2] = RunAll(cached, n, singly);
    }
    {
      Lite normal(normal_path, "NORMAL");
      results[3] = RunAll(normal, n, singly);
    }
    for (const Result& result : results)
      Require(result.prefix_rows == results[0].prefix_rows && result.scan_rows == results[0].scan_rows,
              "the stores found different customers");
    size_t rate = 0;
    for (const char* line : kLines) {
      if (!singly && line == kLines[1]) continue;
      const std::string what = QXU_Format("N=%ld %s", static_cast<long>(n), line).c_str();
      const double r[4] = {results[0].rates[rate], results[1].rates[rate], results[2].rates[rate],
                           results[3].rates[rate]};
      printf("%-50s %12.0f %12.0f %12.0f %12.0f %8.2f %8.2f %8.2f\n", what.c_str(), r[0], r[1], r[2], r[3],
             r[1] / r[0], r[2] / r[0], r[3] / r[0]);
      rate++;
    }
    printf("%-50s %12.1f %12.1f %12.1f %12.1f\n",
           QXU_Format("N=%ld open time after churn (ms)", static_cast<long>(n)).c_str(), results[0].open_seconds * 1000,
           results[1].open_seconds * 1000, results[2].open_seconds * 1000, results[3].open_seconds * 1000);
    printf("%-50s %12ld %12ld %12ld %12ld\n", QXU_Format("N=%ld file size after churn (KB)", static_cast<long>(n)).c_str(),
           FileSize(engine_path) / 1024, FileSize(full_path.c_str()) / 1024, FileSize(cached_path.c_str()) / 1024,
           FileSize(normal_path.c_str()) / 1024);
    printf("N=%ld customers per prefix look-up: %.1f\n", static_cast<long>(n),
           static_cast<double>(results[0].prefix_rows) / results[0].sample);
    fflush(stdout);
  }
  RunAppTables(folder, argc > 2 ? argv[2] : "");
  printf("\nPeak working set of the whole run (the application tables' runs apart): %.1f MB\n", PeakWorkingSetMb());
  // The stores of a run take hundreds of megabytes of the Temp folder.
  QXU_RemoveTree(status, folder);
  Require(status);
  return 0;
}
