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
