// Database helpers for the application's tables: fresh scratch folders
// (also the current folder while a test runs, so that device tables, which
// always open "Melvar.krv" there, stay inside it) and tables opened through
// their schema's create function.
#pragma once
#include "QX_DbDbTable.h"
#include "QX_Path.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The table through the schema table's create function; the status must be
// checked by the caller.
QX_Ref<QX_DbDbTable> OpenAppTable(QX_Status& status, const QX_Schema& schema, int32_t table_id, const QX_Path& path);
// Inserts a record with the given RecId and text fields; returns its unique
// id (0 on failure, which also fails the test).
uint32_t InsertNamed(QX_DbTable* table, int32_t rec_id, const std::vector<std::pair<int32_t, std::string>>& texts,
                     int32_t active_field = 0, bool active = true);
// The index's entries as the values of one text field, in index order.
std::vector<std::string> IndexTexts(QX_DbTable* table, int32_t index_id, int32_t field_id);

// One field value to store: a text when text is set, else the number.
struct FieldSet {
  int32_t id;
  int32_t number;
  const char* text;
};
// Adds a record to the table of the database through a recordset; fails the
// running test on any error.
void AddAppRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId, const std::vector<FieldSet>& fields);
// Adds every record through one recordset inside one cache-use scope, the
// way a large fixture is written quickly; fails the running test on any
// error.
void AddAppRecords(const QX_Path& path, const QX_Schema& schema, int32_t tableId,
                   const std::vector<std::vector<FieldSet>>& records);
// Changes fields of the record with that RecId; fails the running test when
// it is missing.
void SetAppFields(const QX_Path& path, const QX_Schema& schema, int32_t tableId, int32_t recId,
                  const std::vector<FieldSet>& fields);
// Every record of the table in stored order, each as its fields' display
// texts by field id (a field the record lacks: the empty value's text).
std::vector<std::map<int32_t, std::string>> AppRows(const QX_Path& path, const QX_Schema& schema, int32_t tableId);
// The row whose field holds the text; fails the running test and answers an
// empty row when none or several do.
std::map<int32_t, std::string> AppRowWhere(const QX_Path& path, const QX_Schema& schema, int32_t tableId,
                                           int32_t fieldId, const std::string& text);
