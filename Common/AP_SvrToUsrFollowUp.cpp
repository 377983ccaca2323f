/*
 * Brings the user database into line with the user's permissions, history period and filters once
 * a table's rows have been merged. FollowUpTable sorts a table id into document or list: documents
 * follow their parent and, if they are headers, then pass the history check, while lists are
 * filtered or emptied and then have fields hidden or restored. Parents have to be followed up
 * before the tables that refer to them, because the cascade reads the removal flags stored on the
 * parent rows. A permission bit is recorded in the user row only after the step it governs has
 * succeeded.
 */
#include "AP_SvrToUsrFollowUp.h"

#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_SvrToUsrTables.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "AP_TxnHistory.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_SchemaTable.h"

#include <algorithm>
#include <vector>

using namespace AP_FieldId;

namespace {

// The code here tests this constant and not the receiveBit of the list tables, so the two have to
// agree; customers, whose receiveBit is 0, are branched off before it is tested.
const int32_t kReceiveBit = 0x04;

// Documents made on the device that still need their customer.
struct DeviceDocTable {
  // customerField holds the customer's RecId within the user database, so it is matched against
  // GetRecId of a customer row and not against its Svr_RecId.
  int32_t tableId, customerField;
};
// Purchase orders are absent because they refer to a vendor, and line tables because they reach a
// customer only through their header.
const DeviceDocTable kCustomerDocTables[] = {
    {7300, CreditMemo::kCustomerRecId}, {7700, Estimate::kCustomerRecId}, {8100, Invoice::kCustomerRecId}};

// A device change still waiting, or a removal already on its way.
bool KeptByFlags(int32_t flags) { return (flags & (SF_PDA_NEW | SF_PDA_MOD | SF_HST_DEL)) != 0; }

}  // namespace

// The schema and both rows are held by reference and must outlive this object. The date is a copy,
// so every table is judged against the same day.
AP_SvrToUsrFollowUp::AP_SvrToUsrFollowUp(const QX_Schema& usrSchema, const QX_Path& usrDbPath, QX_Record& adminRow,
                                         QX_Record& usrRow, const QX_DateTime& today)
    : mUsrSchema(usrSchema), mUsrDbPath(usrDbPath), mAdminRow(adminRow), mUsrRow(usrRow), mToday(today) {}

void AP_SvrToUsrFollowUp::FollowUpTable(QX_Status& status, int32_t tableId, QX_Recordset& company,
                                        QX_Recordset& usr) {
  if (const AP_SvrToUsrDocTable* doc = AP_SvrToUsrDocTableOf(tableId)) {
    // The cascade has to precede the history check. It lifts the removal mark from a document
    // whose parent is present and which the company still has, even if the mark was set for the
    // document's date. ApplyTxnHistory then marks it again if it is still outside the period; in
    // the other order it would return to the device.
    CascadeFromParent(status, *doc, company);
    if (!status.Ok() || !doc->historyField) return;
    ApplyTxnHistory(status, *doc, company, usr);
    if (!status.Ok()) return;
    // Copied only now, so that a failed history pass leaves the old bit and prefix in the user
    // row.
    SetUsrBit(doc->permissionField, AP_DOC_ALL_DOCUMENTS_BIT, AdminBit(doc->permissionField, AP_DOC_ALL_DOCUMENTS_BIT));
    if (QX_FieldValue* prefix = mUsrRow.FieldById(doc->prefixField, true))
      prefix->SetString(GetTextField(mAdminRow, doc->prefixField));
  } else if (const AP_SvrToUsrListTable* list = AP_SvrToUsrListTableOf(tableId)) {
    FollowUpList(status, *list, company, usr);
  }
}

void AP_SvrToUsrFollowUp::FollowUpList(QX_Status& status, const AP_SvrToUsrListTable& list, QX_Recordset& company,
                                       QX_Recordset& usr) {
  // Customers and vendors are checked row by row on every call, since a row held back earlier may
  // be free to go now. Other lists are emptied only when the receive bit goes from set to clear:
  // administration 0x40 against user 0x44 removes the rows and leaves 0x40 in the user row.
  if (list.tableId == AP_TableId::kCustomer) {
    ApplyCustomerFilter(status, usr);
  } else if (list.tableId == AP_TableId::kVendor) {
    ApplyVendorPermission(status, usr);
  } else if (!AdminBit(list.permissionField, kReceiveBit) && UsrBit(list.permissionField, kReceiveBit)) {
    RemoveItems(status, usr);
    if (status.Ok()) SetUsrBit(list.permissionField, kReceiveBit, false);
  }
  if (!status.Ok()) return;
  const bool visible = AdminBit(list.permissionField, list.visibleBit);
  // Equal bits mean there is nothing to switch, which saves walking both tables. With
  // administration 0x44 and user 0x04 the fields are restored and the user row becomes 0x44.
  if (visible == UsrBit(list.permissionField, list.visibleBit)) return;
  ApplyFieldVisibility(status, visible, list.hiddenFields, company, usr);
  if (status.Ok()) SetUsrBit(list.permissionField, list.visibleBit, visible);
}

void AP_SvrToUsrFollowUp::CascadeFromParent(QX_Status& status, const AP_SvrToUsrDocTable& doc,
                                            QX_Recordset& company) {
  QX_Ref<QX_Recordset> docs, parents;
  RS_RsForTable(docs, status, mUsrDbPath, RS_SchemaTableForId(status, mUsrSchema, doc.tableId), -1);
  if (!status.Ok()) return;
  docs->MoveFirst(status);
  if (!status.Ok() || !IsOnRecord(*docs)) return;
  RS_RsForTable(parents, status, mUsrDbPath, RS_SchemaTableForId(status, mUsrSchema, doc.parentTableId),
                doc.parentKeyField);
  while (status.Ok() && IsOnRecord(*docs)) {
    QX_Record& record = *docs->GetRecord();
    const int32_t reference = GetInt32Field(record, doc.referenceField);
    const int32_t flags = GetSyncFlags(record);
    // Made on the device before its parent was set: nothing to follow.
    if (reference == 0) {
      docs->MoveNext(status);
      continue;
    }
    // The reference is a key of the user database's own parent table; the company table is asked
    // only by Svr_RecId.
    const bool found = parents->FindRecId(status, reference);
    if (!status.Ok()) return;
    if (!found || (GetInt32Field(*parents->GetRecord(), doc.parentFlagsField) & SF_HST_DEL)) {
      if ((flags & SF_HST_DEL) || AwaitsQuickBooks(status, company, record)) {
        if (status.Ok()) docs->MoveNext(status);
      } else if (!TakeOffDevice(status, *docs, SF_HST_DEL, SF_USR_MOD)) {
        return;
      }
      // There is no MoveNext here: the kept document was stepped over above, and after
      // TakeOffDevice the loop relies on the recordset already standing on the following row.
      // Another step would skip a document.
      continue;
    }
    // The parent is back: so is the document, while the company still has it.
    if (flags & SF_HST_DEL) {
      // Without a company copy the removal mark stays, so the device still deletes the document.
      const bool inCompany = company.FindRecId(status, GetSvrRecId(record));
      if (!status.Ok()) return;
      if (inCompany) {
        SetSyncFlags(record, SF_USR_MOD, SF_HST_DEL);
        docs->Update(status);
      }
    }
    docs->MoveNext(status);
  }
}

// The record's own flags come first because they need no search, and a Svr_RecId of 0 has no
// company row to look for. The search moves the company recordset, so callers must not count on
// its position afterwards.
bool AP_SvrToUsrFollowUp::AwaitsQuickBooks(QX_Status& status, QX_Recordset& company, QX_Record& record) {
  if (GetSyncFlags(record) & (SF_PDA_NEW | SF_PDA_MOD)) return true;
  const int32_t svrRecId = GetSvrRecId(record);
  const bool found = svrRecId != 0 && company.FindRecId(status, svrRecId);
  return status.Ok() && found && (GetSyncFlags(*company.GetRecord()) & (SF_PDA_NEW | SF_PDA_MOD)) != 0;
}

// Runs even when no setting changed, because the period moves with mToday: a document that passed
// yesterday may fail today.
void AP_SvrToUsrFollowUp::ApplyTxnHistory(QX_Status& status, const AP_SvrToUsrDocTable& doc, QX_Recordset& company,
                                          QX_Recordset& usr) {
  const int32_t code = GetInt32Field(mAdminRow, doc.historyField);
  const bool allDocuments = AdminBit(doc.permissionField, AP_DOC_ALL_DOCUMENTS_BIT);
  const QX_String prefix = GetTextField(mAdminRow, doc.prefixField);
  usr.MoveFirst(status);
  while (status.Ok() && IsOnRecord(usr)) {
    QX_Record& record = *usr.GetRecord();
    // The company table is searched last, only for unmarked documents that fail the history check.
    if ((GetSyncFlags(record) & SF_HST_DEL) ||
        TxnHistoryPasses(record, code, allDocuments, prefix, doc.dateField, doc.numberField, mToday) ||
        AwaitsQuickBooks(status, company, record)) {
      if (status.Ok()) usr.MoveNext(status);
    } else if (!TakeOffDevice(status, usr, SF_HST_DEL, SF_USR_MOD)) {
      return;
    }
  }
}

void AP_SvrToUsrFollowUp::ApplyCustomerFilter(QX_Status& status, QX_Recordset& usr) {
  mFilter.Load(mAdminRow, false);
  std::vector<int32_t> needed;
  for (const DeviceDocTable& table : kCustomerDocTables) {
    QX_Ref<QX_Recordset> docs;
    RS_RsForTable(docs, status, mUsrDbPath, RS_SchemaTableForId(status, mUsrSchema, table.tableId), -1);
    for (docs->MoveFirst(status); status.Ok() && IsOnRecord(*docs); docs->MoveNext(status)) {
      if (GetSyncFlags(*docs->GetRecord()) & (SF_PDA_TXN_DEL | SF_PDA_NEW))
        needed.push_back(GetInt32Field(*docs->GetRecord(), table.customerField));
    }
    if (!status.Ok()) return;
  }
  // binary_search below needs sorted input. A customer with several documents appears more than
  // once, which does no harm.
  std::sort(needed.begin(), needed.end());
  usr.MoveFirst(status);
  while (status.Ok() && IsOnRecord(usr)) {
    QX_Record& customer = *usr.GetRecord();
    if (KeptByFlags(GetSyncFlags(customer)) || std::binary_search(needed.begin(), needed.end(), GetRecId(customer)) ||
        mFilter.Passes(customer)) {
      usr.MoveNext(status);
    } else if (!TakeOffDevice(status, usr, SF_HST_DEL, ~0)) {
      return;
    }
  }
}

void AP_SvrToUsrFollowUp::ApplyVendorPermission(QX_Status& status, QX_Recordset& usr) {
  // Vendors have a row in the constant list table, so this lookup cannot return null.
  const bool allowed = AdminBit(AP_SvrToUsrListTableOf(AP_TableId::kVendor)->permissionField, kReceiveBit);
  usr.MoveFirst(status);
  while (status.Ok() && IsOnRecord(usr)) {
    // A vendor kept for its flags is tried again on the next call, as this check does not wait for
    // the permission to change.
    if (allowed || KeptByFlags(GetSyncFlags(*usr.GetRecord()))) {
      usr.MoveNext(status);
    } else if (!TakeOffDevice(status, usr, SF_HST_DEL, ~0)) {
      return;
    }
  }
}

// Unlike the customer and vendor passes, this one looks at no flags; every row goes to
// TakeOffDevice, which must also move the recordset on for the loop to end.
void AP_SvrToUsrFollowUp::RemoveItems(QX_Status& status, QX_Recordset& usr) {
  usr.MoveFirst(status);
  while (status.Ok() && IsOnRecord(usr)) {
    if (!TakeOffDevice(status, usr, SF_HST_DEL, ~0)) return;
  }
}

// Walks both recordsets forward once, which works only while company is ordered by RecId and usr
// by Svr_RecId. For a wanted id of 12, company rows 9 and 10 are passed and 12 is used; if 13
// comes next instead, the user row has no source and stays as it is. When hiding, company is not
// read and the fields are cleared.
void AP_SvrToUsrFollowUp::ApplyFieldVisibility(QX_Status& status, bool visible, const int32_t* fields,
                                               QX_Recordset& company, QX_Recordset& usr) {
  company.MoveFirst(status);
  if (status.Ok()) usr.MoveFirst(status);
  for (; status.Ok() && IsOnRecord(usr); usr.MoveNext(status)) {
    QX_Record& record = *usr.GetRecord();
    QX_Record* source = nullptr;
    if (visible) {
      const int32_t wanted = GetSvrRecId(record);
      while (status.Ok() && IsOnRecord(company) && GetRecId(*company.GetRecord()) < wanted) company.MoveNext(status);
      if (!status.Ok()) return;
      if (!IsOnRecord(company) || GetRecId(*company.GetRecord()) != wanted) continue;
      source = company.GetRecord();
    }
    bool changed = false;
    for (const int32_t* field = fields; *field; ++field) {
      QX_FieldValue* target = record.FieldById(*field, true);
      if (!target) continue;
      if (source) {
        const QX_FieldValue* value = source->FieldById(*field, true);
        // Only a differing value of the same type is copied, so a field whose types disagree keeps
        // its content.
        if (value && value->Type() == target->Type() && value->Compare(*target) != 0) {
          target->Assign(*value);
          changed = true;
        }
      } else if (!target->IsEmpty()) {
        target->Clear();
        changed = true;
      }
    }
    // A row already marked new, modified or for removal keeps that mark; otherwise it is marked
    // modified, in the same write as its fields.
    if (!(GetSyncFlags(record) & (SF_USR_NEW | SF_USR_MOD | SF_HST_DEL))) {
      SetSyncFlags(record, SF_USR_MOD, 0);
      changed = true;
    }
    if (changed) usr.Update(status);
  }
}

bool AP_SvrToUsrFollowUp::AdminBit(int32_t field, int32_t bit) { return (GetInt32Field(mAdminRow, field) & bit) != 0; }

bool AP_SvrToUsrFollowUp::UsrBit(int32_t field, int32_t bit) { return (GetInt32Field(mUsrRow, field) & bit) != 0; }

// Changes one bit and leaves the others: clearing 0x40 in 0x44 gives 0x04.
void AP_SvrToUsrFollowUp::SetUsrBit(int32_t field, int32_t bit, bool on) {
  QX_FieldValue* value = mUsrRow.FieldById(field, true);
  if (value) value->SetInt32(on ? (value->GetInt32() | bit) : (value->GetInt32() & ~bit));
}
