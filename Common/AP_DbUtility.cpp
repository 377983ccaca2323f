/*
 * Turns a schema table, a database path and an optional key into an open recordset, or into null
 * with a failed status. The table-opening calls build a filter, hand it to a recordset and open
 * that on the file; the lookups then search the open recordset and drop it again when the key is
 * missing. RS_OpenTableWhere does its own opening, because its caller decides whether a missing
 * file is made. The calls for the administration and user databases only supply the path or the
 * schema table and pass on to the general ones.
 */
#include "AP_DbUtility.h"

#include "AP_FieldNames.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_Db.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereExact.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

namespace {

// Opens a new recordset on the filter (which it owns from here on); an empty
// path fails with emptyPathText (filled with the table's name) and opens
// nothing, so no file is made under an empty name.
void OpenFiltered(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath, QX_SchemaTable* schemaTable,
                  QX_Filter* filter, const char* emptyPathText) {
  // The recordset is made before the path is tested, so that the filter already has an owner when
  // the empty path returns early.
  QX_Ref<QX_Recordset> opened(QX_NEW QX_Recordset(filter));
  rs = nullptr;
  if (dbPath.IsEmpty()) {
    // The text serves as a format with the table's name as its one argument, so a caller's text
    // must hold a single %s and no other conversion.
    status.SetDesc(QXU_Format(emptyPathText, schemaTable->Name().c_str()));
    return;
  }
  // The create flag is set: opening a path where no file exists makes the file, so a mistyped path
  // shows up as a new database and not as an error.
  QX_Ref<QX_DbDbTableCreate> tableCreate(QX_NEW QX_DbDbTableCreate(dbPath, true));
  opened->Open(status, tableCreate.Get());
  // The output is filled only here, after the open succeeded; until then the caller's reference
  // stays null.
  if (status.Ok()) rs = opened;
}

// After a search on an open recordset: keeps it only when the search found
// the record; a search that completed without a match fails with notFound.
void KeepIfFound(QX_Ref<QX_Recordset>& rs, QX_Status& status, bool found, const QX_String& notFound) {
  // A search that broke off has already put its own error in the status, and that one is kept in
  // preference to the less exact "not found".
  if (!found) status.KeepFirstError(notFound);
  if (!status.Ok()) rs = nullptr;
}

// Opens the table ordered by the index of its field of that name (an index's
// id is its field's id); a table without the field fails with missingText.
const QX_SchemaField* OpenOrderedByField(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                         QX_SchemaTable* schemaTable, const char* fieldName, const char* missingText) {
  const QX_SchemaField* field = schemaTable->FindFieldByName(fieldName);
  if (field) {
    RS_RsForTable(rs, status, dbPath, schemaTable, field->Id());
  } else {
    // RS_RsForTable, which clears the output on the other branch, is not reached here, so a
    // recordset left over from an earlier call has to be dropped by hand.
    rs = nullptr;
    status.SetDesc(QXU_Format(missingText, schemaTable->Name().c_str()));
  }
  // The field comes back non-null even when the opening failed, so callers must test the status
  // before they touch the recordset.
  return field;
}

// Positions the open recordset on the value's record (the value is owned
// here).
void FindValue(QX_Ref<QX_Recordset>& rs, QX_Status& status, QX_FieldValue* value, const QX_String& notFound) {
  QX_Ref<QX_FieldValue> held(value);
  const bool found = rs->Find(status, value);
  KeepIfFound(rs, status, found, notFound);
}

// Both public overloads end here once their value is built, which is why the error text carries
// their name.
void WhereExact(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath, QX_SchemaTable* schemaTable,
                QX_FieldValue* value, int32_t indexId) {
  // Here -1 stands for the compared field's own index, whereas RS_RsForTable takes it as stored
  // order. With a field of id 12, an indexId of -1 orders by index 12 and an indexId of 7 orders
  // by index 7. The id is read before the value is handed to the filter.
  const int32_t orderId = indexId == -1 ? value->SchemaField()->Id() : indexId;
  OpenFiltered(rs, status, dbPath, schemaTable,
               QX_NEW QX_Filter(schemaTable, QX_NEW QX_FilterWhereExact(value), orderId),
               "*** RS_RsForTableFilterWhereExact() unable to open '%s' table as path is empty.  Please report the "
               "circumstances of this error to Support ***");
}

// The table's field that the where part compares; a field id the table lacks
// is a programming error, reported through the status as well.
const QX_SchemaField* WhereField(QX_Ref<QX_Recordset>& rs, QX_Status& status, QX_SchemaTable* schemaTable,
                                 int32_t fieldId) {
  const QX_SchemaField* field = schemaTable->FindField(fieldId);
  QX_ASSERT(field != NULL);
  if (!field) {
    rs = nullptr;
    status.SetDesc(
        QXU_Format("*** RS_RsForTableFilterWhereExact() failed to find field(%d) in '%s' table.  Please "
                   "report the circumstances of this error to Support ***",
                   fieldId, schemaTable->Name().c_str()));
  }
  return field;
}

}  // namespace

QX_Ref<QX_Db> RS_KeepDbOpen(QX_Status& status, const QX_Path& dbPath) {
  // The status is left untouched, so a null result alone does not tell the caller that something
  // failed.
  if (dbPath.IsEmpty()) return QX_Ref<QX_Db>();
  return QX_Db::OpenShared(status, dbPath, true);
}

void RS_RsForTable(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath, QX_SchemaTable* schemaTable,
                   int32_t indexId) {
  OpenFiltered(rs, status, dbPath, schemaTable, QX_NEW QX_Filter(schemaTable, indexId),
               "*** RS_RsForTable() unable to open '%s' table as path is empty.  Please report the circumstances of "
               "this error to Support ***");
}

// The record id chooses the starting position, not the order: the table is opened with -1, in
// stored order, and the other records remain reachable from there.
void RS_RsForTableOrderByRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                               QX_SchemaTable* schemaTable, int32_t recId) {
  RS_RsForTable(rs, status, dbPath, schemaTable, -1);
  // The status is tested first because the recordset is null after a failed opening.
  if (!status.Ok() || recId == -1) return;
  const bool found = rs->FindRecId(status, recId);
  KeepIfFound(rs, status, found,
              QXU_Format("*** RS_RsForTableOrderByRecId() failed to find '%s' record with RecId(%d).  Please report "
                         "the circumstances of this error to Support ***",
                         schemaTable->Name().c_str(), recId));
}

void RS_RsForTableOrderByListID(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                QX_SchemaTable* schemaTable, const QX_String& listId) {
  const QX_SchemaField* field =
      OpenOrderedByField(rs, status, dbPath, schemaTable, FLD_ListID,
                         "*** RS_RsForTableOrderByListID() failed to find '%s' ListID schema field.  Please report the "
                         "circumstances of this error to Support ***");
  // A good status proves both that the field exists and that the recordset is open; the search
  // below relies on both.
  if (!status.Ok() || listId.IsEmpty()) return;
  FindValue(rs, status, QX_NEW QX_FieldValue(field, listId.c_str()),
            QXU_Format("*** RS_RsForTableOrderByListID() failed to find '%s' record with ListID(%s).  Please report "
                       "the circumstances of this error to Support ***",
                       schemaTable->Name().c_str(), listId.c_str()));
}

void RS_UsrRsForSvrRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& usrDbPath,
                         QX_SchemaTable* schemaTable, int32_t svrRecId) {
  // Every synchronised user table has the field; one without it cannot be
  // searched by company record id.
  const QX_SchemaField* field =
      OpenOrderedByField(rs, status, usrDbPath, schemaTable, FLD_Svr_RecId,
                         "*** RS_UsrRsForSvrRecId() failed to find '%s' Svr_RecId schema field.  Please report the "
                         "circumstances of this error to Support ***");
  // As -1 means "no search", it cannot be looked up as a Svr_RecId value.
  if (!status.Ok() || svrRecId == -1) return;
  FindValue(rs, status, QX_NEW QX_FieldValue(field, svrRecId),
            QXU_Format("*** RS_UsrRsForSvrRecId() failed to find Usr '%s' record with SvrRecId(%d).  Please report "
                       "the circumstances of this error to Support ***",
                       schemaTable->Name().c_str(), svrRecId));
}

// The field is checked before the path, so an unknown field id is the error reported even when the
// path is empty too. No search follows the opening, so nothing here turns an empty selection into
// a failure, unlike the lookups by ListID or record id.
void RS_RsForTableFilterWhereExact(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                   QX_SchemaTable* schemaTable, int32_t fieldId, int32_t value, int32_t indexId) {
  if (const QX_SchemaField* field = WhereField(rs, status, schemaTable, fieldId))
    WhereExact(rs, status, dbPath, schemaTable, QX_NEW QX_FieldValue(field, value), indexId);
}

void RS_RsForTableFilterWhereExact(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& dbPath,
                                   QX_SchemaTable* schemaTable, int32_t fieldId, const QX_String& value,
                                   int32_t indexId) {
  if (const QX_SchemaField* field = WhereField(rs, status, schemaTable, fieldId))
    WhereExact(rs, status, dbPath, schemaTable, QX_NEW QX_FieldValue(field, value.c_str()), indexId);
}

QX_Ref<QX_Recordset> RS_OpenTableWhere(QX_Status& status, const QX_Schema& schema, int32_t tableId, int32_t whereField,
                                       int32_t value, int32_t indexId, const QX_DbDbTableCreate& params) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, schema, tableId);
  if (!table) return nullptr;
  QX_Filter* filter = nullptr;
  // Field 0 selects the whole table and the value is then ignored. The filter is created only
  // after the field was found, so the early return leaves nothing allocated.
  if (whereField) {
    const QX_SchemaField* field = table->FindField(whereField);
    if (!field) {
      status.SetDesc(QXU_Format("Failed to find field(%d) in '%s' table.", whereField, table->Name().c_str()));
      return nullptr;
    }
    // The index id goes to the filter unchanged; -1 is not replaced by the compared field's id as
    // it is in WhereExact.
    filter = QX_NEW QX_Filter(table, QX_NEW QX_FilterWhereExact(QX_NEW QX_FieldValue(field, value)), indexId);
  } else {
    filter = QX_NEW QX_Filter(table, indexId);
  }
  QX_Ref<QX_Recordset> rs(QX_NEW QX_Recordset(filter));
  // The caller's parameters are a const reference, while Open is given a counted object, so a copy
  // is made. Only the path and the create flag are carried over.
  QX_Ref<QX_DbDbTableCreate> copy(QX_NEW QX_DbDbTableCreate(params.Path(), params.Create()));
  rs->Open(status, copy.Get());
  return status.Ok() ? rs : nullptr;
}

// Success leaves the status as it was, including an earlier failure, so callers judge this lookup
// by the pointer.
QX_SchemaTable* RS_SchemaTableForId(QX_Status& status, const QX_Schema& schema, int32_t tableId) {
  QX_SchemaTable* schemaTable = schema.FindTable(tableId);
  if (!schemaTable)
    status.SetDesc(
        QXU_Format("*** RS_SchemaTableForId() failed to find '%d' schema table.  Please report the "
                   "circumstances of this error to Support ***",
                   tableId));
  return schemaTable;
}

void RS_AdmRsForTable(QX_Ref<QX_Recordset>& rs, QX_Status& status, QX_SchemaTable* schemaTable, int32_t recId) {
  const QX_Path adminPath = PTH_MelvarAdminDbPath();
  // Caught here so that the error names the failed path lookup; otherwise RS_RsForTable would
  // report an empty path for the table.
  if (adminPath.IsEmpty()) {
    rs = nullptr;
    status.SetDesc(
        "*** PTH_MelvarAdminDbPath() failed to return path.  Please report the circumstances of this error to "
        "Support ***");
    return;
  }
  RS_RsForTableOrderByRecId(rs, status, adminPath, schemaTable, recId);
}

void RS_AdmRsForTableId(QX_Ref<QX_Recordset>& rs, QX_Status& status, int32_t tableId, int32_t recId) {
  // Cleared first, since an unknown table id skips the call that would otherwise clear it.
  rs = nullptr;
  if (QX_SchemaTable* schemaTable = RS_SchemaTableForId(status, SvrSchema, tableId))
    RS_AdmRsForTable(rs, status, schemaTable, recId);
}

void RS_AdmRsForQBCompany(QX_Ref<QX_Recordset>& rs, QX_Status& status, int32_t companyRecId) {
  RS_AdmRsForTableId(rs, status, AP_TableId::kQBCompany, companyRecId);
}

// With -1 the recordset is not positioned on one user, which is how the upgrade's ForEveryUser
// gets a recordset to walk from the first user to the last.
void RS_AdmRsForUserConfig(QX_Ref<QX_Recordset>& rs, QX_Status& status, int32_t userRecId) {
  RS_AdmRsForTableId(rs, status, AP_TableId::kUserConfig, userRecId);
}

void RS_UsrRsForTableSvrRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& usrDbPath, int32_t tableId,
                              int32_t svrRecId) {
  rs = nullptr;
  // The table id is resolved in the user schema, not in SvrSchema as for the administration
  // database, and the caller has to name the file because no path is looked up here.
  if (QX_SchemaTable* schemaTable = RS_SchemaTableForId(status, UsrSchema, tableId))
    RS_UsrRsForSvrRecId(rs, status, usrDbPath, schemaTable, svrRecId);
}
