// Recordsets on one table of one database file, opened (and optionally
// positioned) in one call, every failure turned into a status text that says
// which call failed on which table. Each function fills its output with the
// open recordset on success and with null on any failure: callers test the
// status, never a half-opened recordset. No function keeps state or shows a
// box.
#pragma once
#include "QX_DbDbTableCreate.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class QX_Db;
class QX_SchemaTable;

// Holds the database file open while the reference lives, so that a walk
// over many of its tables reads the file's structure once rather than once
// a table. An empty path holds nothing (the tables' opens report it).
QX_Ref<QX_Db> RS_KeepDbOpen(QX_Status& status, const QX_Path& dbPath);
// Ordered by the index (its id is its field's id), or in the stored record
// order for -1. An empty path opens nothing.
void RS_RsForTable(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath, QX_SchemaTable* schemaTable,
                   int32_t indexId);
// Positioned on the record; -1 leaves it where opening put it.
void RS_RsForTableOrderByRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                               QX_SchemaTable* schemaTable, int32_t recId);
// Ordered by ListID and positioned on it; an empty ListID leaves it where
// opening put it.
void RS_RsForTableOrderByListID(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                QX_SchemaTable* schemaTable, const QX_String& listId);
// A user-database table ordered by Svr_RecId and positioned on the record of
// that company record id; -1 leaves it where opening put it.
void RS_UsrRsForSvrRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& usrDbPath,
                         QX_SchemaTable* schemaTable, int32_t svrRecId);
// Only the records whose field equals the value, ordered by the index or, for
// -1, by the field's own index.
void RS_RsForTableFilterWhereExact(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                   QX_SchemaTable* schemaTable, int32_t fieldId, int32_t value, int32_t indexId);
void RS_RsForTableFilterWhereExact(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                   QX_SchemaTable* schemaTable, int32_t fieldId, const QX_String& value,
                                   int32_t indexId);
// The schema's table in the database of the parameters, whose create flag
// says whether a missing file is made: the records whose field equals the
// value (every record for field 0), ordered by the index. Null, the status
// failed, when it cannot be opened.
QX_Ref<QX_Recordset> RS_OpenTableWhere(QX_Status& status, const QX_Schema& schema, int32_t tableId, int32_t whereField,
                                       int32_t value, int32_t indexId, const QX_DbDbTableCreate& params);
// Null, the status failed, when the schema has no such table.
QX_SchemaTable* RS_SchemaTableForId(QX_Status& status, const QX_Schema& schema, int32_t tableId);
// The administration database's table, positioned as by
// RS_RsForTableOrderByRecId.
void RS_AdmRsForTable(QX_Ref<QX_Recordset>& rs, QX_Status& status, QX_SchemaTable* schemaTable, int32_t recId);
void RS_AdmRsForTableId(QX_Ref<QX_Recordset>& rs, QX_Status& status, int32_t tableId, int32_t recId);
void RS_AdmRsForQBCompany(QX_Ref<QX_Recordset>& rs, QX_Status& status, int32_t companyRecId);
void RS_AdmRsForUserConfig(QX_Ref<QX_Recordset>& rs, QX_Status& status, int32_t userRecId);
// RS_UsrRsForSvrRecId on the user schema's table of that id.
void RS_UsrRsForTableSvrRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& usrDbPath, int32_t tableId,
                              int32_t svrRecId);
