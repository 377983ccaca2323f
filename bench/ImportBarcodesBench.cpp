// The barcode import of a 20,000-item IIF file (10,000 inventory, 5,000
// non-inventory and 5,000 service items, the barcode in CUSTFLD1) into a
// company database of those items, beside SQLite updating the same rows
// from the same file: three item tables with an index on the full name,
// each opened once, one prepared update per table, the file held open, one
// transaction (synchronous=FULL, as the engine flushes at the end of its
// scope). Both run twice: the first import changes every barcode, the second
// none. Measured in the same run; the figure is the ratio.
//   import_barcodes_bench
#include "AP_ImportBarcodes.h"
#include "AP_Schema.h"
#include "BenchCheck.h"
#include "BenchCompany.h"
#include "BenchSqlite.h"
#include "QX_DbCacheUse.h"
#include "QX_File.h"
#include "QX_StringUtility.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Ties together the ways one item type is written: the INVITEMTYPE text in the IIF, the engine's
// table number and the SQLite table. Both writers and both imports walk kKinds, so a row added
// here needs a matching slot in ImportIntoSqlite's array of three statements.
struct Kind {
  const char* type;
  int32_t table;
  int32_t count;
  const char* sqlTable;
};
const Kind kKinds[] = {{"INVENTORY", 2900, 10000, "item"}, {"PART", 3500, 5000, "item_noninventory"},
                       {"SERV", 4900, 5000, "item_service"}};

// The import matches on this text, so the IIF and both databases must take it from here. The table
// name in front keeps the types apart: the first names are "item:Item 1", "item_noninventory:Item
// 1" and "item_service:Item 1".
std::string ItemName(const Kind& kind, int32_t n) { return std::string(kind.sqlTable) + ":Item " + std::to_string(n); }

void WriteCompany(const QX_Path& path) {
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
  {
    // Runs on across the three tables, so no record id repeats: the first PART item gets 10001 and
    // the first SERV item 15001.
    int32_t recId = 1;
    for (const Kind& kind : kKinds) {
      // Field numbers are the table number plus an offset, so for table 2900 the record id goes to
      // 2901 and the name to 2910 and 2911. One expression thus serves all three tables.
      TableWriter items(SvrSchema, kind.table, path);
      for (int32_t n = 1; n <= kind.count; ++n)
        items.Add({{kind.table + 1, recId++}, {kind.table + 12, 1}},
                  {{kind.table + 10, ItemName(kind, n)}, {kind.table + 11, ItemName(kind, n)}});
    }
  }
  QX_Status status;
  // Called after the block above has destroyed the writers, so the status covers the finished
  // tables.
  cacheUse.End(status);
  Require(status, "write company database");
}

void WriteIif(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  // The stream is binary, so each \r\n reaches the file as written. CUSTFLD1 is column 6 counting
  // from 0; the rows below put the barcode there, such as BC2900-1, and end with four empty
  // fields.
  out << "!HDR\tPROD\tVER\r\nHDR\tQuickBooks Pro\tVersion 13.0D\r\n"
      << "!INVITEM\tNAME\tREFNUM\tTIMESTAMP\tINVITEMTYPE\tDESC\tCUSTFLD1\tCUSTFLD2\tCUSTFLD3\tCUSTFLD4\tCUSTFLD5\r\n";
  for (const Kind& kind : kKinds)
    for (int32_t n = 1; n <= kind.count; ++n)
      out << "INVITEM\t" << ItemName(kind, n) << "\t" << n << "\t1765850000\t" << kind.type << "\tA description\t"
          << "BC" << kind.table << "-" << n << "\t\t\t\t\r\n";
  Require(out.good(), "write IIF");
}

sqlite3* WriteSqlite(const std::string& path) {
  sqlite3* db = SqliteOpenNew(path);
  SqliteExec(db, "BEGIN");
  for (const Kind& kind : kKinds) {
    SqliteExec(db, QXU_Format("CREATE TABLE %s (rec_id INTEGER PRIMARY KEY, name TEXT, full_name TEXT, barcode TEXT, "
                              "is_active INTEGER)",
                              kind.sqlTable)
                       .c_str());
    // The index has the same NOCASE collation as the comparison in ImportIntoSqlite's UPDATE. With
    // another collation SQLite could not use it for that look-up and would scan the table for each
    // line.
    SqliteExec(
        db,
        QXU_Format("CREATE INDEX %s_full_name ON %s (full_name COLLATE NOCASE)", kind.sqlTable, kind.sqlTable).c_str());
    sqlite3_stmt* insert =
        SqlitePrepare(db, QXU_Format("INSERT INTO %s VALUES (NULL, ?1, ?1, '', 1)", kind.sqlTable).c_str());
    for (int32_t n = 1; n <= kind.count; ++n) {
      const std::string name = ItemName(kind, n);
      sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      Require(sqlite3_step(insert) == SQLITE_DONE, "SQLite insert");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }
  SqliteExec(db, "COMMIT");
  return db;
}

// Found and updated counts.
struct Counts {
  int32_t found = 0;
  int32_t updated = 0;
};

Counts ImportIntoEngine(const QX_Path& iif, const QX_Path& company) {
  AP_ImportBarcodes importer;
  QX_Status status;
  importer.Open(status, iif);
  importer.SetBarcodeSetting(1);
  importer.SetCompanyDbPath(company);
  Require(importer.ImportOpenFile(status) && status.Ok(), "import barcodes");
  return {importer.FoundCount(), importer.UpdatedCount()};
}

Counts ImportIntoSqlite(const QX_Path& iif, sqlite3* db) {
  Counts counts;
  sqlite3_stmt* updates[3] = {};
  // Statement i belongs to kKinds[i]. The IS NOT test leaves out rows that already hold the
  // barcode, which is what makes the second run change nothing.
  for (int32_t i = 0; i < 3; ++i)
    updates[i] = SqlitePrepare(db, QXU_Format("UPDATE %s SET barcode = ?2 WHERE full_name = ?1 COLLATE NOCASE AND "
                                              "is_active = 1 AND barcode IS NOT ?2",
                                              kKinds[i].sqlTable)
                                       .c_str());
  SqliteExec(db, "BEGIN");
  std::ifstream in(iif.c_str(), std::ios::binary);
  std::string line;
  int32_t customField1 = -1;
  while (std::getline(in, line)) {
    // The stream is binary, so getline leaves the \r of each line end in place. Left there, it
    // would become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    QX_StringArray fields;
    QXU_Split(line.data(), static_cast<int32_t>(line.size()), '\t', fields);
    if (fields.Count() > 0 && fields.GetAt(0) == "!INVITEM")
      for (int32_t i = 0; i < fields.Count(); ++i)
        if (fields.GetAt(i) == "CUSTFLD1") customField1 = i;
    // Index 4 is read below, so a line needs at least five fields. Item lines ahead of the header
    // are skipped too, as customField1 is still -1.
    if (fields.Count() <= 4 || fields.GetAt(0) != "INVITEM" || customField1 < 0 || customField1 >= fields.Count())
      continue;
    for (int32_t i = 0; i < 3; ++i) {
      if (fields.GetAt(4) != kKinds[i].type) continue;
      sqlite3_bind_text(updates[i], 1, fields.GetAt(1).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(updates[i], 2, fields.GetAt(customField1).c_str(), -1, SQLITE_TRANSIENT);
      Require(sqlite3_step(updates[i]) == SQLITE_DONE, "SQLite update");
      // Counts the rows this one UPDATE changed: 1 for a new barcode, 0 when the row already holds
      // it.
      counts.updated += sqlite3_changes(db);
      sqlite3_reset(updates[i]);
      // Counted for each line of a known type, because an UPDATE that changes 0 rows does not tell
      // an unchanged item from an absent one.
      ++counts.found;
    }
  }
  // Inside the timed call, so SQLite's figure includes the flush to disk.
  SqliteExec(db, "COMMIT");
  for (sqlite3_stmt* update : updates) sqlite3_finalize(update);
  return counts;
}

}  // namespace

int main() {
  AP_SchemaInit();
  const std::string folder = QXU_GetTempDir().c_str() + std::string("import_barcodes_bench\\");
  CreateDirectoryA(folder.c_str(), nullptr);
  const QX_Path company = (folder + "Company.krv").c_str();
  const QX_Path iif = (folder + "Items.iif").c_str();
  // The folder may be left from an earlier run. The old database goes together with its journal,
  // so that WriteCompany starts from nothing.
  QX_File(company, "").Remove();
  QX_File(company + ".jnl", "").Remove();
  WriteCompany(company);
  WriteIif(iif.c_str());
  sqlite3* db = WriteSqlite(folder + "Company.sqlite");

  std::printf("Barcode import of 20,000 items (seconds; ratio = engine / SQLite)\n");
  std::printf("%-26s %10s %10s %8s %18s\n", "run", "import", "SQLite", "ratio", "found/updated");
  // The order matters, as both runs use the same two databases: the first leaves the barcodes that
  // the second then finds equal. SQLite's counts are 20000/20000, then 20000/0.
  for (const char* run : {"first (every barcode new)", "second (nothing changes)"}) {
    auto start = std::chrono::steady_clock::now();
    const Counts engine = ImportIntoEngine(iif, company);
    const double engineSeconds = Seconds(start);
    start = std::chrono::steady_clock::now();
    const Counts sqlite = ImportIntoSqlite(iif, db);
    const double sqliteSeconds = Seconds(start);
    Require(engine.found == sqlite.found && engine.updated == sqlite.updated, "both update the same rows");
    std::printf("%-26s %10.3f %10.3f %8.2f %11d/%d\n", run, engineSeconds, sqliteSeconds,
                engineSeconds / sqliteSeconds, engine.found, engine.updated);
  }
  sqlite3_close(db);
  return 0;
}
