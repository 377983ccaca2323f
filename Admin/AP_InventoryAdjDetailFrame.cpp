/*
 * Copies one review item into a dialog and, on OK, writes back two values: the review adjustment
 * and the include flag. OnInit binds the controls and fills them; OnCommand sends OK to
 * StoreAndClose and the cancelling ids straight to the exit. Both exits call Destroy before
 * EndDialog, so the control objects let go of their windows while these still exist. The item and
 * the review data are plain pointers that the frame does not own, so they must outlive the modal
 * run.
 */
#include "AP_InventoryAdjDetailFrame.h"

#include "AP_InvAdjData.h"
#include "AP_ResourceIds.h"

#include <commctrl.h>
#include <cstdlib>

AP_InventoryAdjDetailFrame::AP_InventoryAdjDetailFrame(AP_InvAdjItem* item, AP_InvAdjData* data)
    : QX_Frame(IDD_INVADJ_DETAIL, false, false),
      mCountList(this),
      mData(data),
      mItem(item),
      mAdjustment(this, true, 5),
      mInclude(this) {}

bool AP_InventoryAdjDetailFrame::OnInit() {
  mCountList.SetHandle(GetItemHandle(IDC_INVADJ_ITEM_COUNTS));
  mAdjustment.Attach(GetItemHandle(IDC_INVADJ_ITEM_ADJUSTMENT));
  mInclude.Attach(GetItemHandle(IDC_INVADJ_ITEM_INCLUDE));
  SetItemText(IDC_INVADJ_ITEM_NAME, mItem->mName.c_str());
  SetItemText(IDC_INVADJ_ITEM_DESC, mItem->mDesc.c_str());
  SetItemText(IDC_INVADJ_ITEM_QOH, AP_InvAdjQuantityText(mItem->mQbQoh).c_str());
  SetItemText(IDC_INVADJ_ITEM_COUNT, AP_InvAdjQuantityText(mItem->TotalCount()).c_str());
  mAdjustment.SetText(AP_InvAdjQuantityText(mItem->mAdjustment).c_str());
  SetItemText(IDC_INVADJ_ITEM_DIFFERENCE, AP_InvAdjQuantityText(mItem->Difference()).c_str());
  mInclude.SetCheck(mItem->IsIncluded());
  ListView_SetExtendedListViewStyleEx(mCountList.GetHandle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  mCountList.InsertColumn("Date", 0, 100, LVCFMT_LEFT);
  mCountList.InsertColumn("User", 1, 100, LVCFMT_LEFT);
  mCountList.InsertColumn("Count", 2, 100, LVCFMT_LEFT);
  for (const auto& line : mItem->mCountLines) {
    const int32_t row = mCountList.AddItem(line->mDateTime.Format("%a %d %b %Y").c_str());
    mCountList.SetItemText(row, 1, line->mCount->mUserName.c_str());
    mCountList.SetItemText(row, 2, AP_InvAdjQuantityText(line->mQuantity).c_str());
  }
  return QX_Frame::OnInit();
}

void AP_InventoryAdjDetailFrame::Destroy() {
  mAdjustment.Detach();
  mInclude.Detach();
  mCountList.SetHandle(nullptr);
}

bool AP_InventoryAdjDetailFrame::OnCommand(uint16_t id) {
  switch (id) {
    case IDOK:
      StoreAndClose();
      return true;
    case IDCANCEL:
    case IDC_INVADJ_CLOSE:
      Destroy();
      EndDialog(IDCANCEL);
      return true;
  }
  return QX_Frame::OnCommand(id);
}

void AP_InventoryAdjDetailFrame::StoreAndClose() {
  QX_String text;
  mAdjustment.GetText(text);
  // atof gives 0 for text that holds no number, so an emptied field stores an adjustment of 0.
  const double adjustment = atof(text.c_str());
  if (adjustment != mItem->mAdjustment) {
    mItem->mAdjustment = adjustment;
    mData->SetModified(true);
  }
  // The check state becomes 1 or 0 because mSendToQB is a number and is compared and stored in
  // that form.
  const int32_t included = mInclude.GetCheck() ? 1 : 0;
  if (included != mItem->mSendToQB) {
    mItem->mSendToQB = included;
    mData->SetModified(true);
  }
  Destroy();
  EndDialog(IDOK);
}
