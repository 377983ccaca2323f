// Database test helpers: fresh file paths, tables of the test schema opened
// the way the application's create functions open them, and a snapshot of a
// table's stored content for comparisons across processes.
#pragma once
#include "DbDamage.h"
#include "QX_DbDbTable.h"
#include "QX_DbIndex.h"
#include "QX_Path.h"
#include "QX_Ref.h"
#include "QX_String.h"
#include "QX_StringArray.h"

#include <string>
#include <vector>

// A stored index kind for the tests: one row holding the unique ids in the
// order of insertion. A record named "fail-index" makes its insert fail
// after the record itself was stored.
class OrderIndex : public QX_DbIndex {
  QX_DECLARE_TYPE(OrderIndex, QX_DbIndex)

 public:
  OrderIndex(QX_DbTable* table, int32_t index_id) : QX_DbIndex(table, index_id) {}
  void RecordInsert(QX_Status& status, QX_Record* record) override;
  void RecordDelete(QX_Status& status, QX_Record* record) override;
  bool KeyChanged(QX_Status&, QX_Record*, QX_Record*) override { return false; }
  int32_t GetAt(QX_Status& status, int32_t position) override { return RowGetAt(status, position); }
  int32_t RowCount() const override { return 1; }
};

// A path in a fresh scratch folder; the file does not exist yet.
QX_Path ScratchDbPath(const char* name);
// Opens the "Small" table of the test schema in the file, with indexes
// OrderIndex rows when asked, as a schema table's create function does.
QX_Ref<QX_DbDbTable> OpenSmallTable(QX_Status& status, const QX_Path& path, int indexes = 0, bool create = true);
// Inserts a record (RecId, Name); returns its unique id.
uint32_t InsertSmall(QX_DbTable* table, int32_t rec_id, const char* name);
// Every data record as "uid:RecId:Name", in record order, and every index's
// entries as "index:uid,uid,...".
std::vector<std::string> Snapshot(QX_DbDbTable* table);
std::string Joined(const std::vector<std::string>& lines);
// Where the text holds the part, else -1.
int FoundAt(const QX_String& text, const char* part);
// Runs this test program again with a gtest filter and environment
// settings ("NAME=value"); returns its exit code.
unsigned long RunSelf(const char* filter, const std::vector<std::string>& environment);
