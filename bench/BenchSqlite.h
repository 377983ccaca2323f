// SQLite as the benchmarks set it beside the engine: every commit on disk
// before it returns, as the engine's are, and a statement that fails ends
// the program with SQLite's own message.
#pragma once
#include <sqlite3.h>

#include <string>

// Opens the file, made when missing, with the synchronous setting given.
sqlite3* SqliteOpen(const std::string& path, const char* synchronous = "FULL");
// Removes any file left at path by an earlier run first.
sqlite3* SqliteOpenNew(const std::string& path);
void SqliteExec(sqlite3* db, const std::string& sql);
sqlite3_stmt* SqlitePrepare(sqlite3* db, const std::string& sql);
