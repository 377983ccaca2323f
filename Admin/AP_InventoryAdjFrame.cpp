/*
 * Shows a company's review items in a check-box list and keeps the list and mData in step by hand.
 * RefreshList writes the items into rows, each row carrying its item's address, and ReadList
 * brings check marks and selection back. OnCommand and the item activation in WndProc both call
 * ReadList first, so detail, commit, export, save and clear work on what the user sees. Since rows
 * point into mData, a reload has to be followed by RefreshList.
 */
#include "AP_InventoryAdjFrame.h"

#include "AP_InventoryAdjCommitFrame.h"
#include "AP_InventoryAdjDetailFrame.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "QX_FileDialog.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"

#include <commctrl.h>

namespace {

const char* const kMsgTitle = "Melvar Admin Msg";
const char* const kExportPathValue = "InventoryAdjustmentPath";
const char* const kNoItemsCommitted =
    "There are no Items selected.\n\nOnly Items that have been selected by\nchecking the checkbox at left of each\n"
    "listed Item will be committed to\nQuickBooks.";
const char* const kNoItemsWritten =
    "There are no Items selected.\n\nOnly Items that have been selected by\nchecking the checkbox at left of each\n"
    "listed Item will be written to the\noutput file.";

// The values serve both as positions for InsertColumn and as sub-item numbers for SetItemText, so
// their order has to match the insertion order. kName is 0, the row's own text, which AddItem
// sets.
enum Column { kName, kQoh, kCount, kAdjustment, kDifference };

}  // namespace

AP_InventoryAdjFrame::AP_InventoryAdjFrame(int32_t companyRecId)
    : QX_Frame(IDD_INVADJ, false, false),
      mList(this),
      mCompanyRecId(companyRecId),
      mViewAll(this),
      mCurrentItem(nullptr) {}

bool AP_InventoryAdjFrame::OnInit() {
  mList.SetHandle(GetItemHandle(IDC_INVADJ_LIST));
  mViewAll.Attach(GetItemHandle(IDC_INVADJ_VIEW_ALL));
  const DWORD styles =
      LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_TWOCLICKACTIVATE;
  ListView_SetExtendedListViewStyleEx(mList.GetHandle(), styles, styles);
  mList.InsertColumn("Name", kName, 290, LVCFMT_LEFT);
  mList.InsertColumn("QOH", kQoh, 50, LVCFMT_LEFT);
  mList.InsertColumn("Pda Count", kCount, 70, LVCFMT_LEFT);
  // Wide enough for its title in the dialog's font.
  mList.InsertColumn("Adjustment", kAdjustment, 80, LVCFMT_LEFT);
  mList.InsertColumn("Difference", kDifference, 70, LVCFMT_LEFT);
  QX_Status status;
  mData.Load(status, mCompanyRecId);
  if (status.Ok()) {
    // The box is set before the refresh because RefreshList reads it to decide which items get a
    // row.
    mViewAll.SetCheck(true);
    RefreshList();
  } else {
    ShowFailure(status);
  }
  return QX_Frame::OnInit();
}

void AP_InventoryAdjFrame::Destroy() {
  mViewAll.Detach();
  mList.SetHandle(nullptr);
}

void AP_InventoryAdjFrame::RefreshList() {
  HWND list = mList.GetHandle();
  // A shown list view repaints at every insert: thousands of items would
  // take minutes.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  mList.DeleteAllItems();
  const bool all = mViewAll.GetCheck();
  int32_t currentRow = -1;
  for (const auto& item : mData.Items()) {
    // With View All off, an item unchecked in the list disappears at the next refresh.
    if (!all && !item->IsIncluded()) continue;
    // The row borrows the item's address, which ReadList casts back; ownership stays with mData.
    const int32_t row = mList.AddItem(item->mFullName.c_str(), reinterpret_cast<intptr_t>(item.get()));
    if (row < 0) continue;
    mList.SetCheck(row, item->IsIncluded());
    mList.SetItemText(row, kQoh, AP_InvAdjQuantityText(item->mQbQoh).c_str());
    mList.SetItemText(row, kCount, AP_InvAdjQuantityText(item->TotalCount()).c_str());
    mList.SetItemText(row, kAdjustment, AP_InvAdjQuantityText(item->mAdjustment).c_str());
    mList.SetItemText(row, kDifference, AP_InvAdjQuantityText(item->Difference()).c_str());
    // Rows shift with the filter, so the current item is found again by address. If it stood in
    // row 2 and the two items before it are now filtered out, it comes back in row 0.
    if (item.get() == mCurrentItem) currentRow = row;
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw on again does not repaint what changed meanwhile, so the whole list is
  // invalidated.
  InvalidateRect(list, nullptr, TRUE);
  // The current item has no row any more. Clearing it makes the Detail command ask for a selection
  // instead of opening an item the user cannot see.
  if (currentRow < 0) {
    mCurrentItem = nullptr;
    return;
  }
  mList.SelectItem(currentRow);
  mList.EnsureSelectedVisible();
}

void AP_InventoryAdjFrame::ReadList() {
  const int32_t rows = mList.ItemCount();
  for (int32_t row = 0; row < rows; ++row) {
    AP_InvAdjItem* item = reinterpret_cast<AP_InvAdjItem*>(mList.GetItemData(row));
    const int32_t included = mList.GetCheck(row) ? 1 : 0;
    // Rows whose state already matches are passed over, so running a command does not by itself
    // mark the review modified. Items hidden by the filter have no row and keep their flag.
    if (!item || item->mSendToQB == included) continue;
    item->mSendToQB = included;
    mData.SetModified(true);
  }
  const int32_t selected = mList.GetSelectedIndex();
  mCurrentItem = selected < 0 ? nullptr : reinterpret_cast<AP_InvAdjItem*>(mList.GetItemData(selected));
}

bool AP_InventoryAdjFrame::OnCommand(uint16_t id) {
  // This has to come before the switch: View All rebuilds the rows, and check marks not yet copied
  // into the items would be lost.
  ReadList();
  QX_Status status;
  switch (id) {
    case IDC_INVADJ_DETAIL:
      if (!mCurrentItem)
        ShowMessage("To edit an Item; first select\nan Item from the list.");
      else
        EditCurrentItem();
      return true;
    case IDC_INVADJ_COMMIT:
      if (!mData.HasIncludedItem())
        ShowMessage(kNoItemsCommitted);
      else
        Commit();
      return true;
    case IDC_INVADJ_SEND_FILE:
      if (!mData.HasIncludedItem())
        ShowMessage(kNoItemsWritten);
      else
        SendToFile();
      return true;
    case IDC_INVADJ_CLEAR:
      ClearCountData();
      return true;
    case IDC_INVADJ_SAVE:
      if (mData.IsModified()) mData.Save(status, mCompanyRecId);
      // The status is still Ok when there was nothing to save, so an unmodified review passes
      // silently.
      if (!status.Ok()) ShowFailure(status);
      return true;
    case IDC_INVADJ_VIEW_ALL:
      RefreshList();
      return true;
    case IDCANCEL:
    case IDC_INVADJ_CLOSE:
      if (!QueryClose()) return true;
      Destroy();
      EndDialog(id);
      return true;
  }
  return QX_Frame::OnCommand(id);
}

// Yes closes only if the save succeeds, No closes and drops the changes, Cancel stays. An
// unmodified review closes without a question.
bool AP_InventoryAdjFrame::QueryClose() {
  if (!mData.IsModified()) return true;
  const int answer = QXU_MessageBox(mHandle, "Save changes?", kMsgTitle, QXMB_YESNOCANCEL, QXMB_ICON_QUESTION);
  if (answer == QXMB_RESULT_CANCEL) return false;
  if (answer != QXMB_RESULT_YES) return true;
  QX_Status status;
  mData.Save(status, mCompanyRecId);
  if (status.Ok()) return true;
  ShowFailure(status);
  return false;
}

LRESULT AP_InventoryAdjFrame::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    // Activating a row arrives as a notification and not through OnCommand, so ReadList has to be
    // called here as well.
    if (header->idFrom == IDC_INVADJ_LIST && header->code == LVN_ITEMACTIVATE) {
      ReadList();
      if (mCurrentItem) EditCurrentItem();
      return 0;
    }
  }
  return QX_Frame::WndProc(hwnd, msg, wparam, lparam);
}

void AP_InventoryAdjFrame::EditCurrentItem() {
  AP_InventoryAdjDetailFrame detail(mCurrentItem, &mData);
  detail.DoModal(mHandle);
  // Done after Cancel too; RefreshList then selects the same item again if it still passes the
  // filter.
  RefreshList();
}

void AP_InventoryAdjFrame::Commit() {
  QX_Status status;
  const QX_Path dbPath = PTH_CompanyDbPath(status, mCompanyRecId);
  if (!status.Ok()) return ShowFailure(status);
  AP_InventoryAdjCommitFrame commit(&mData, dbPath, mCompanyRecId);
  commit.DoModal(mHandle);
}

void AP_InventoryAdjFrame::SendToFile() {
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_Status status;
  const QX_Path fallback = PTH_ProgramFolder() + "InventoryAdjustment.txt";
  const QX_Path last(registry.GetString(status, kExportPathValue, fallback.c_str()).c_str());
  // A failed read of the remembered path must not stop the export, so its status is dropped before
  // the chooser uses the same object.
  status.Reset();
  QX_Path chosen;
  QXU_ChooseSaveFile(chosen, status, mHandle, "Save Inventory Adjustments File", QX_Path(last.GetDriveDir()),
                     "All Files (*.*)\0*.*\0", QX_Path((last.GetName() + last.GetExt()).c_str()));
  if (!status.Ok() || chosen.IsEmpty()) return;
  registry.SetString(status, kExportPathValue, chosen.c_str());
  // Failing to remember the path is only logged; the export itself goes on.
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
  status.Reset();
  QXU_Log("User requests send InventoryAdjustment to File '%s'", chosen.c_str());
  mData.WriteFile(status, chosen);
  if (status.Ok()) return;
  QXU_Log("%s", status.Description().c_str());
  ShowFailure(status);
}

void AP_InventoryAdjFrame::ClearCountData() {
  QX_Status status;
  if (!mData.ClearCountData(status, mCompanyRecId, mHandle)) {
    // False with an Ok status means there is no error to show, so the method ends quietly and the
    // list stays as it was.
    if (!status.Ok()) ShowFailure(status);
    return;
  }
  // Dropped before loading, so that an address from the old data cannot select a row among the
  // reloaded items.
  mCurrentItem = nullptr;
  LoadAndShow();
}

void AP_InventoryAdjFrame::LoadAndShow() {
  QX_Status status;
  mData.Load(status, mCompanyRecId);
  if (!status.Ok()) ShowFailure(status);
  // Refreshed even after a failed load, so the rows match whatever mData now holds.
  RefreshList();
}

void AP_InventoryAdjFrame::ShowFailure(const QX_Status& status) { ShowMessage(status.Description().c_str()); }

void AP_InventoryAdjFrame::ShowMessage(const char* text) { QXU_MessageBox(mHandle, text, kMsgTitle, QXMB_OK); }
