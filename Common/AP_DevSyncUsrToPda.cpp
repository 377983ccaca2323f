/*
 * Applies a stream of entries to the device database in the order they arrive. Each entry's header
 * names a table, a record and flags that select adding, deleting or overwriting; one recordset
 * stays open while successive entries belong to the same table. The first error ends the run and
 * stays in the status.
 */
#include "AP_DevSyncUsrToPda.h"

#include "AP_DbUtility.h"
#include "AP_InputStream.h"
#include "AP_Path.h"
#include "AP_TableIds.h"
#include "AP_TfrEntry.h"
#include "QX_DbCacheUse.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

namespace {

const int32_t kAdd = 0x01;
const int32_t kDelete = 0x04;

}  // namespace

void AP_DevSyncUsrToPda::SyncUsrToPda(QX_Status& status) {
  if (!status.Ok()) return;
  if (mIn.Size() == 0) {
    QXU_Log("SyncUsrToPda() - not required as there are zero bytes in data stream.");
    return;
  }
  QXU_Log("SyncUsrToPda() - started.");
  // The records' writes are deferred to the end of the stream and made
  // together; a stream that stops part-way leaves what came before it, as
  // writing record by record did.
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  AP_TfrEntry entry(AP_TfrEntry::kUsrToPda);
  QX_Ref<QX_Recordset> rs;
  QX_SchemaTable* table = nullptr;
  QX_String progress;
  long count = 0;
  while (entry.Read(status, mIn)) {
    // Entries grouped by table open it once; a return to an earlier table opens it again.
    if (!table || table->Id() != entry.TableId()) {
      if (entry.TableId() == AP_TableId::kControl) {
        status.SetDesc(QXU_Format("The download holds a Control record (entry at byte %lld).",
                                  static_cast<long long>(entry.Offset())));
        return;
      }
      table = RS_SchemaTableForId(status, mPdaSchema, entry.TableId());
      // The index numbered table id + 1 orders by RecId, which FindRecId below depends on.
      if (table) RS_RsForTable(rs, status, PTH_PdaDbPath(), table, entry.TableId() + 1);
      if (!status.Ok()) return;
      progress = "Writing table '" + table->Name() + "'";
      status.Progress(progress.c_str(), 0, 0);
    }
    ++count;
    status.Progress(QXU_Format("%s: %ld", progress.c_str(), count).c_str(), static_cast<int>(count), 0);
    // Add is tested first, so flags 0x05 add the record and the delete bit has no effect.
    if (entry.SyncFlags() & kAdd) {
      rs->AddNew(status);
    } else if (!rs->FindRecId(status, entry.RecId()) && status.Ok()) {
      // Reached only when the search itself worked, so a database error keeps its own message.
      const QX_String text = QXU_Format("RecId(%ld) from table '%s' not found on Pda during UsrToPda",
                                        static_cast<long>(entry.RecId()), table->Name().c_str());
      QXU_Log("*** %s ***", text.c_str());
      status.SetDesc(text);
    }
    if (!status.Ok()) return;
    if (!(entry.SyncFlags() & kAdd) && (entry.SyncFlags() & kDelete)) {
      rs->Delete(status);
    } else {
      if (!entry.DecodeRecord(status, table, rs->GetRecord())) {
        if (rs->IsNew()) {
          // A separate status keeps the decoding error from being replaced by the outcome of
          // dropping the half-filled new record.
          QX_Status dropped;
          rs->CancelNew(dropped);
        }
        return;
      }
      rs->Update(status);
    }
  }
  scope.End(status);
  if (status.Ok()) QXU_Log("SyncUsrToPda() - completed.");
}
