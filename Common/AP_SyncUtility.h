// Rules shared by every merge stage and the device transfer code for the
// records of the synchronised tables. Fields are found by their names, so
// the functions serve the tables of every application schema alike. The
// functions never interpret single SyncFlags bits: each caller says which
// bits it sets and clears.
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

#include <cstdint>

class QX_Record;
class QX_Recordset;
class QX_Schema;
class QX_SchemaField;
class QX_SchemaKey;
class QX_SchemaTable;
class QX_Status;

// SyncFlags bits: new or changed on the desktop for the device, deleted in
// QuickBooks, new, changed or deleted on the device, a device transaction
// to be removed before the next upload is applied, and the push's mark.
const int32_t SF_USR_NEW = 0x01;
const int32_t SF_USR_MOD = 0x02;
const int32_t SF_HST_DEL = 0x04;
const int32_t SF_PDA_NEW = 0x10;
const int32_t SF_PDA_MOD = 0x20;
const int32_t SF_PDA_DEL = 0x40;
const int32_t SF_PDA_TXN_DEL = 0x80;
// Only on company records, only during the push: the record's add went to
// QuickBooks (or its data-extension values are still to go) and the answer
// may not have been stored. The push asks QuickBooks before sending it again
// (docs/push-mark.md).
const int32_t SF_PUSH_SENT = 0x100;

// How a company table's records are matched with QuickBooks' objects.
enum AP_SyncKeyKind {
  SYNC_KEY_LIST = 0,         // by ListID
  SYNC_KEY_TRANSACTION = 1,  // by TxnID
  SYNC_KEY_LINE = 2,         // by the header's TxnID, several lines sharing it
  SYNC_KEY_SINGLE_ROW = 3    // CompanyData: its one row, by RecId
};

// Decided by the table id alone.
int32_t GetSyncKeyKind(const QX_SchemaTable* schemaTable);
bool IsListIdTable(const QX_SchemaTable* schemaTable);
// The table's key field for its kind; every table of the company schema
// holds it.
QX_SchemaField* GetSyncKeyField(const QX_SchemaTable* schemaTable);

// The value of the record's field of that id; 0 or empty when it holds
// none.
int32_t GetInt32Field(QX_Record& record, int32_t fieldId);
QX_String GetTextField(QX_Record& record, int32_t fieldId);
// The record's RecId; 0 when it holds no such field.
int32_t GetRecId(QX_Record& record);
// The user-database record's company RecId; 0 when it holds none.
int32_t GetSvrRecId(QX_Record& record);
// The record's SyncFlags; 0 when it holds no such field.
int32_t GetSyncFlags(QX_Record& record);
// SyncFlags := (SyncFlags without clear) with set, so that a bit named in
// both ends up set; the field is made when the record lacks it.
void SetSyncFlags(QX_Record& record, int32_t set, int32_t clear);
// The record's EditSequence; empty when it holds no such field.
QX_String GetEditSequence(QX_Record& record);

// After a move: false before the first record, after the last one and in
// an empty table (which stands before its first record).
bool IsOnRecord(QX_Recordset& rs);
// Deletes the current record and stands on the one that followed it; false
// when none followed or the status failed. deleted (when given) tells
// whether the record went: the status also fails when it went but the
// recordset could not move on, which then stands on a record before it or
// on none.
bool DeleteAndStay(QX_Status& status, QX_Recordset& rs, bool* deleted = nullptr);

// Takes the user-database record at the recordset's position off the
// device: one never sent (0x01) is deleted at once, any other gets set and
// loses clear, and is written, so that the download removes it from the
// device. True when the recordset then stands on the next record to look
// at: the one that followed the deleted record, or the next one.
bool TakeOffDevice(QX_Status& status, QX_Recordset& rs, int32_t set, int32_t clear);

// The seven item and terms references whose parent table follows from a
// type field of the same record. True, with parent filled (key field the
// parent's RecId, host key its ListID, owner the parent table), when
// reference is one of them and the record's type names a parent table in
// schema; false for every other reference and for a type without a parent
// (12, a line without an item).
bool GetDerivedRefParent(const QX_Schema& schema, QX_Record& record, const QX_SchemaKey& reference,
                         QX_SchemaKey& parent);

// True when the transaction (a header, or a line through its header) must
// stay on the device because its KeepOpen date is tomorrow or later. A line
// reads its header from the database at dbPath (an empty path: the default
// table parameters). A header that cannot be found is logged; on the
// user-interface thread the user is asked whether the sync may go on (No
// fails the status), elsewhere the sync goes on without asking.
bool IsKeptOpen(QX_Status& status, const QX_Path& dbPath, const QX_Schema& schema,
                const QX_SchemaTable* schemaTable, QX_Record& record);
