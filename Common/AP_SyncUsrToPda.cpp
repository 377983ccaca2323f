/*
 * Fills a new device database from a user database. The two schemas are walked in step, and each
 * user table is copied record by record into the device table with the same id, all inside one
 * deferred cache scope. The first error ends the run.
 */
#include "AP_SyncUsrToPda.h"

#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_Path.h"
#include "AP_RecordCopy.h"
#include "QX_DbCacheUse.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

void AP_SyncUsrToPda::Run(QX_Status& status, const QX_Path& usrDbPath) {
  QXU_FileDelete(status, QX_Path("Melvar.krv"));
  if (!status.Ok()) return;
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  QX_SchemaTableIter pdaIt = mPdaSchema.TableIter();
  for (QX_SchemaTableIter usrIt = mUsrSchema.TableIter(); !usrIt.Eof() && status.Ok(); usrIt.Next(), pdaIt.Next()) {
    // The iterators advance together, so both schemas must list the same table ids in the same
    // order. A device table that is missing or out of place stops the run here, after the tables
    // before it were copied.
    if (!pdaIt.Current() || pdaIt.Current()->Id() != usrIt.Current()->Id()) {
      status.SetDesc(QXU_Format("*** The device schema has no table '%s' where the user schema has it ***",
                                usrIt.Current()->Name().c_str()));
      break;
    }
    CopyTable(status, usrDbPath, usrIt.Current(), pdaIt.Current());
  }
  scope.End(status);
}

void AP_SyncUsrToPda::CopyTable(QX_Status& status, const QX_Path& usrDbPath, QX_SchemaTable* usrTable,
                                QX_SchemaTable* pdaTable) {
  const QX_SchemaField* recId = usrTable->FindFieldByName(FLD_RecId);
  QX_Ref<QX_Recordset> from;
  QX_Ref<QX_Recordset> to;
  RS_RsForTable(from, status, usrDbPath, usrTable, recId ? recId->Id() : -1);
  RS_RsForTable(to, status, PTH_PdaDbPath(), pdaTable, -1);
  if (!status.Ok()) return;
  for (from->MoveFirst(status); status.Ok() && !from->Bof() && !from->Eof(); from->MoveNext(status)) {
    to->AddNew(status);
    if (!status.Ok()) return;
    CopyFieldsById(pdaTable, *from->GetRecord(), *to->GetRecord());
    to->Update(status);
  }
}
