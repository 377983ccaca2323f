// The inventory adjustment review of one company, run modally: one row per
// item with its quantity in QuickBooks, the total the devices counted, the
// review adjustment and the difference, and a check box for whether the
// item takes part in the next commit or export. From here the
// administrator opens an item's count detail, saves the review, removes
// the count data, exports the included items to a file and commits them to
// QuickBooks.
#pragma once
#include "AP_InvAdjData.h"
#include "QX_CheckBox.h"
#include "QX_Frame.h"
#include "QX_ListCtrl.h"
#include "QX_Status.h"

#include <cstdint>

class AP_InventoryAdjFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_InventoryAdjFrame, QX_Frame)
 public:
  explicit AP_InventoryAdjFrame(int32_t companyRecId);

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;
  void Destroy() override;

 private:
  void RefreshList();
  // The rows' check states into their items, and the selected row's item
  // made current.
  void ReadList();
  void EditCurrentItem();
  void Commit();
  void SendToFile();
  void ClearCountData();
  void LoadAndShow();
  // Answers whether the dialog may close.
  bool QueryClose();
  void ShowFailure(const QX_Status& status);
  void ShowMessage(const char* text);

  QX_ListCtrl mList;
  int32_t mCompanyRecId;
  AP_InvAdjData mData;
  QX_CheckBox mViewAll;
  AP_InvAdjItem* mCurrentItem;
};
