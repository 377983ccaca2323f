/*
 * Lets the user pick a company's default inventory, non-inventory and service items, and opens the
 * inventory adjustment window. The three lists are filled from the company database and then bound
 * to fields of the company record. Their entries carry pointers to ListID strings kept in
 * mListIds, so those strings must live as long as the entries do. A selection is compared with the
 * remembered index to decide whether the page has been modified.
 */
#include "AP_PageCompanyItems.h"

#include "AP_ComboBoxStringBoundItem.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_InventoryAdjFrame.h"
#include "AP_Path.h"
#include "AP_PageCompany.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Recordset.h"

using namespace AP_FieldId;

namespace {

// Offsets from an item table's id.
const int32_t kListIdOffset = 5, kNameOffset = 10, kFullNameOffset = 11, kSublevelOffset = 15;

}  // namespace

// Each mLists row ties a list to its item table and company field. A row's position is also its
// index in mRemembered, so the two arrays must stay the same length.
AP_PageCompanyItems::AP_PageCompanyItems(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_ITEMS, owner),
      mInventory(this),
      mNonInventory(this),
      mService(this),
      mLists{{&mInventory, AP_TableId::kItem, QBCompany::kDefaultInventoryItem},
             {&mNonInventory, AP_TableId::kItemNonInventory, QBCompany::kDefaultNonInventoryItem},
             {&mService, AP_TableId::kItemService, QBCompany::kDefaultServiceItem}},
      mRemembered{0, 0, 0} {}

// Rows whose list is not attached are skipped. Null means that the id belongs to some other
// control.
AP_PageCompanyItems::DefaultList* AP_PageCompanyItems::FindList(uint16_t id) {
  for (DefaultList& entry : mLists)
    if (entry.list->GetHandle() && GetDlgCtrlID(entry.list->GetHandle()) == id) return &entry;
  return nullptr;
}

bool AP_PageCompanyItems::OnCommand(uint16_t id) {
  if (DefaultList* entry = FindList(id)) {
    int32_t& remembered = mRemembered[entry - mLists];
    const int32_t selected = entry->list->GetCurSel();
    // A command from the list alone does not prove a change. Only an index that differs from the
    // remembered one marks the page modified.
    if (selected != remembered) {
      remembered = selected;
      MarkModified();
    }
  } else if (id == IDC_ITEMS_INVENTORY_ADJUSTMENT) {
    AP_InventoryAdjFrame review(Owner()->GetSelectedCompanyId());
    review.DoModal(mHandle);
    return true;
  }
  return AP_PageCompanyTab::OnCommand(id);
}

bool AP_PageCompanyItems::OnInit() {
  mInventory.Attach(GetDlgItem(mHandle, IDC_ITEMS_DEFAULT_INVENTORY));
  mNonInventory.Attach(GetDlgItem(mHandle, IDC_ITEMS_DEFAULT_NON_INVENTORY));
  mService.Attach(GetDlgItem(mHandle, IDC_ITEMS_DEFAULT_SERVICE));
  QX_Status status;
  LoadComboBoxes(status);
  if (!status.Ok()) MessageBox(status.Description().c_str(), "Melvar Admin Msg", QXMB_OK);
  // Binding follows loading, so the entries that a stored ListID can be matched with are already
  // there when Refresh() runs.
  for (DefaultList& entry : mLists) Bind(new AP_ComboBoxStringBoundItem(CompanyField(entry.companyField)), *entry.list);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

void AP_PageCompanyItems::Refresh() {
  AP_PageCompanyTab::Refresh();
  // What each list shows now, so that picking its first item after a
  // default that is unset or gone counts as a change.
  for (DefaultList& entry : mLists)
    if (entry.list->GetHandle()) mRemembered[&entry - mLists] = entry.list->GetCurSel();
}

void AP_PageCompanyItems::OnDestroy() {
  AP_PageCompanyTab::OnDestroy();
  for (DefaultList& entry : mLists) entry.list->Detach();
}

void AP_PageCompanyItems::LoadComboBoxes(QX_Status& status) {
  mListIds.clear();
  // The old entries point into mListIds, so they are dropped together with the strings, before
  // anything new is loaded.
  for (DefaultList& entry : mLists) entry.list->ResetContent();
  // Without a company (none attached yet) the lists stay empty.
  const int32_t companyRecId = Owner()->GetSelectedCompanyId();
  if (companyRecId == 0) return;
  const QX_Path dbPath = PTH_CompanyDbPath(status, companyRecId);
  // After the first failure the remaining lists are skipped and stay empty, and the status keeps
  // that error.
  for (DefaultList& entry : mLists)
    if (status.Ok())
      LoadCombo(status, *entry.list, entry.tableId + kNameOffset, entry.tableId + kListIdOffset, dbPath, entry.tableId);
  if (!status.Ok()) QXU_Log("Failed to LoadCombo boxes: '%s'", status.Description().c_str());
}

void AP_PageCompanyItems::LoadCombo(QX_Status& status, QX_ComboBox& list, int32_t textField, int32_t dataField,
                                    const QX_Path& dbPath, int32_t tableId) {
  // A company without a database has no items; the page makes none.
  if (!QXU_FileExists(dbPath)) return;
  QX_Ref<QX_Recordset> items = RS_OpenTableWhere(status, SvrSchema, tableId, 0, 0, tableId + kFullNameOffset,
                                                 QX_DbDbTableCreate(dbPath, false));
  if (!status.Ok()) return;
  for (items->MoveFirst(status); status.Ok() && !items->Bof() && !items->Eof(); items->MoveNext(status)) {
    QX_String text;
    // A record at Sublevel 2 named "Bolt" gets four blanks in front of its name. One at level 0
    // gets none.
    for (int32_t level = items->GetFieldById(tableId + kSublevelOffset)->GetInt32(); level > 0; --level) text += "  ";
    text += items->GetFieldById(textField)->GetString().c_str();
    // A deque keeps its elements in place when it grows at the end, so pointers given to earlier
    // entries stay valid. A vector could move them.
    mListIds.push_back(items->GetFieldById(dataField)->GetString());
    list.AddString(text.c_str(), reinterpret_cast<intptr_t>(&mListIds.back()));
  }
  // An empty list is left without a selection.
  if (status.Ok() && list.ItemCount() > 0) list.SetCurSel(0);
}
