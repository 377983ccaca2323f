// Index test helpers: a customer-shaped table with an index of every kind,
// opened through its schema table's create function as recordsets open it,
// and raw views of index rows.
#pragma once
#include "QX_DbDbTable.h"
#include "QX_Path.h"
#include "QX_Ref.h"

#include <string>
#include <vector>

class QX_Schema;

enum {
  kCustTable = 800,
  kCustRecId = 801,  // int32 index 801 (the record-id index)
  kCustName = 802,   // single index 802
  kCustBalance = 803,  // double, single index 803
  kCustGroup = 804,  // int32 index 804 on (group, name)
  kCustCity = 805,   // single index 805
  kCityDistinct = 806,  // distinct index over 805
  kNameLookup = 807,    // lookup of three like indexes over 802
};

const QX_Schema& CustomerSchema();
QX_SchemaTable* CustomerTable();
// Finds or opens the customer table of the file: the schema table's create
// function. Hands over one count.
QX_Table* CustomerTableCreate(QX_Status& status, QX_TableCreate* table_create);
QX_Ref<QX_DbTable> OpenCustomers(QX_Status& status, const QX_Path& path);
uint32_t InsertCustomer(QX_DbTable* table, int32_t rec_id, const char* name, double balance = 0, int32_t group = 0,
                        const char* city = "");
// The entries of an index as GetAt gives them.
std::vector<int32_t> IndexEntries(QX_DbIndex* index);
// The words of the record at a position: for an index row, id, capacity,
// count and entries.
std::vector<int32_t> RowWords(QX_DbTable* table, int32_t position);
int32_t RecordLength(QX_DbTable* table, int32_t position);
// Every index row's words in use (index id, capacity, count, entries), by
// position, whatever kind wrote it.
std::string RowsText(QX_DbTable* table);

// The crash harness's small table with an index of every stored kind:
// int32 601, single 602, distinct 610 over 602, lookup 611 (three like
// indexes) over 602.
QX_Ref<QX_DbDbTable> OpenSmallEveryKind(QX_Status& status, const QX_Path& path);
