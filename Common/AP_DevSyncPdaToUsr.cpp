#include "AP_DevSyncPdaToUsr.h"

#include "AP_DbUtility.h"
#include "AP_FileOutputStream.h"
#include "AP_Path.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TfrEntry.h"
#include "QX_DbCacheUse.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "QX_UiThread.h"

namespace {

const int32_t kDeviceActions = 0x10 | 0x20 | 0x40;
// Emptied once their records are in the upload: the desktop keeps them.
const int32_t kHandedOver[] = {AP_TableId::kDbCheck, 7150, 7200, 8900};

bool OneDeviceAction(int32_t flags) {
  const int32_t actions = flags & kDeviceActions;
  return actions != 0 && (actions & (actions - 1)) == 0;
}

// The writer finds each record's flags as its second field.
bool FlagsFieldInPlace(const QX_SchemaTable* table) {
  QX_SchemaFieldIter it = table->FieldIter();
  if (!it.Eof()) it.Next();
  return !it.Eof() && it.Current()->Id() == table->Id() + 4;
}

}  // namespace

void AP_DevSyncPdaToUsr::SyncPdaToUsr(QX_Status& status) {
  if (!status.Ok()) return;
  QXU_Log("SyncPdaToUsr() - started.");
  AP_FileOutputStream out(mUploadPath);
  out.Open(status);
  // The flags cleared and the rows handed over reach the database as one
  // change, written once at the end rather than record by record.
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  for (QX_SchemaTableIter it = mPdaSchema.TableIter(); !it.Eof() && status.Ok(); it.Next()) {
    QX_SchemaTable* table = it.Current();
    const int32_t id = table->Id();
    if (id == AP_TableId::kControl || id == AP_TableId::kTfrState || id == AP_TableId::kTfrData ||
        id == AP_TableId::kPrintInfo)
      continue;
    status.Progress(("Reading table '" + table->Name() + "'").c_str(), 0, 0);
    if (!FlagsFieldInPlace(table)) {
      const QX_String text =
          QXU_Format("AP_DevSyncPdaToUsr:: BuildTxnBlobForTable (%s) requires 'SyncFlags' field as 2nd SchemaField.",
                     table->Name().c_str());
      if (QXU_IsUiThread()) QXU_ShowMessage(text.c_str(), "Melvar Schema Bug", QXMB_OK);
      status.SetDesc(text);
      break;
    }
    WriteTable(status, table, out, entry);
  }
  out.Close(status);
  for (int32_t id : kHandedOver) {
    QX_Ref<QX_Recordset> rs;
    QX_SchemaTable* table = status.Ok() ? RS_SchemaTableForId(status, mPdaSchema, id) : nullptr;
    if (table) RS_RsForTable(rs, status, PTH_PdaDbPath(), table, -1);
    if (status.Ok()) rs->DeleteAll(status);
  }
  scope.End(status);
  if (status.Ok()) QXU_Log("SyncPdaToUsr() - completed.");
}

void AP_DevSyncPdaToUsr::WriteTable(QX_Status& status, QX_SchemaTable* table, AP_OutputStream& out,
                                    AP_TfrEntry& entry) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, PTH_PdaDbPath(), table, -1);
  if (!status.Ok()) return;
  const bool settings = table->Id() == AP_TableId::kUserConfig;
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    QX_Record& record = *rs->GetRecord();
    const int32_t flags = GetSyncFlags(record);
    if (settings) {
      // The settings always travel, as changed; the stored record keeps its
      // flags.
      SetSyncFlags(record, SF_PDA_MOD, 0);
      entry.Write(status, out, table->Id(), 0, 0, table, &record);
      SetSyncFlags(record, flags, ~0);
      continue;
    }
    if (!OneDeviceAction(flags)) continue;
    entry.Write(status, out, table->Id(), 0, 0, table, &record);
    if (!status.Ok()) return;
    // A transaction the device keeps open keeps its flags: it is sent
    // again with every upload until it is closed.
    const bool keptOpen = IsKeptOpen(status, PTH_PdaDbPath(), mPdaSchema, table, record);
    if (!status.Ok()) return;
    if (keptOpen) continue;
    SetSyncFlags(record, 0, ~0);
    rs->Update(status);
  }
}
