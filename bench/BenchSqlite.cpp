/*
 * Thin wrappers that open a database, run SQL and prepare statements, ending the program on any
 * SQLite error.
 */
#include "BenchSqlite.h"

#include <cstdio>
#include <cstdlib>

namespace {

// db is null when SQLite could not allocate a handle, so there is no message to ask it for.
void Fail(sqlite3* db, const std::string& what) {
  std::fprintf(stderr, "failed: %s\n  %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
  std::exit(1);
}

}  // namespace

sqlite3* SqliteOpen(const std::string& path, const char* synchronous) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail(db, "open SQLite " + path);
  SqliteExec(db, std::string("PRAGMA synchronous=") + synchronous);
  return db;
}

sqlite3* SqliteOpenNew(const std::string& path) {
  // The result is ignored because the file is usually missing.
  std::remove(path.c_str());
  return SqliteOpen(path);
}

void SqliteExec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, sql);
}

sqlite3_stmt* SqlitePrepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  // With -1 the SQL is read up to its terminating null. The caller must finalize the statement.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) Fail(db, sql);
  return statement;
}
